// The pen configuration dialog.
//
// `ConfigureQX` reads the pen's settings into root's pen-settings block and shows them:
// firmware version, memory in use and battery level (read-only), the menu and text
// languages and, for a pen that can translate, the target language and the mode. OK
// and the window manager's close write the choices back to the pen and close the
// dialog only when that write succeeded; Cancel closes without writing.
#pragma once

#include "ui/menu_callback.h"

struct qx_config_dialog {
    GtkWidget* dialog;
    GtkWidget* mode_combo; // null for a pen that cannot translate
    GtkWidget* menu_language_combo;
    GtkWidget* text_language_combo;
    GtkWidget* target_language_combo; // null for a pen that cannot translate
};

constexpr int can_translate_bit = 0x80;

MENU_COMMAND(ConfigureQX);

void qx_config_apply(GtkWidget* button, gpointer data);
void qx_config_cancel(GtkWidget* button, gpointer data);
gboolean qx_config_delete(GtkWidget* dialog, GdkEvent* event, gpointer data);
void qx_config_destroyed(GtkWidget* dialog, gpointer data);

// The version text "major.minor" (minor in two digits, the can-translate bit left out).
void format_firmware_version(char* buffer, int size, int major, int minor);

// The memory bar's fraction (memory in use) from the free percentage, within 0..1.
double memory_used_fraction(int memory_free);
