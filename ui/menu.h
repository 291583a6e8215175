// The menu bar, built from the menu table in the current language.
//
// The table holds, for each of its ten entries, the message table of its path, its
// accelerator, its command and its kind ("<Branch>" for a menu title). A build takes
// each path in the current language and makes a GtkMenuBar with one accelerator group,
// which is attached to the main window; a language change replaces both.
#pragma once

#include "ui/menu_callback.h"

// One entry of a build: the path text of the current language, e.g. "/File/_Quit", where
// "_" marks the mnemonic letter; the accelerator in gtk_accelerator_parse form or null.
struct menu_entry {
    const char* path;
    const char* accelerator;
    menu_callback callback;
    guint callback_action;
    const char* item_type;
};

constexpr int menu_item_count = 10;

// A malloc'd copy of the menu table with the paths of the current language, or null
// when it cannot be allocated. The caller releases it with free.
menu_entry* CopyMenuItems();

void ExchangeMenubar();
GtkWidget* menubar_new();
