// Message, question and about boxes.
//
// The message box and the question each run their own main loop until their dialog has
// been destroyed, so callers use them as blocking calls from any toolkit callback.
// Closing an older box never ends a newer box's wait. Texts are ISO-8859-1; null lines
// are absent.
#pragma once

#include "ui/menu_callback.h"

void show_error_and_wait(const char* line1, const char* line2, const char* line3);
void show_error(const char* line1, const char* line2, const char* line3);

// 1 for the yes button, 0 for the no button or a window-manager close.
int Sicher(const char* title, const char* line1, const char* line2, const char* yes_label,
           const char* no_label);

// Sets the text of a button whose child is a label; does nothing otherwise.
void rename_button(GtkWidget* button, const char* text);

// The product information box (Help/Info): no grab, returns at once.
MENU_COMMAND(Version);
