// The shape of a menu command: callback data, callback action, menu item. Every
// command ignores all three.
#pragma once

#include <gtk/gtk.h>

using menu_callback = void (*)(gpointer data, guint action, GtkWidget* widget);

#define MENU_COMMAND(name) void name(gpointer data = nullptr, guint action = 0, GtkWidget* widget = nullptr)
