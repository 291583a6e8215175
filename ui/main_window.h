// The main window: the menu bar over the read-only text view.
#pragma once

#include "ui/menu_callback.h"

void OpenMainWindow();
void set_main_title(GtkWidget* window);

MENU_COMMAND(menu_quit);
gboolean main_window_delete(GtkWidget* widget, GdkEvent* event, gpointer data);
void main_window_destroyed(GtkWidget* widget, gpointer data);

// Empties the text buffer, asking first when the text is unsaved.
void DeleteTextPC();

// Replaces the text view's contents with the whole text buffer, cursor at the start.
void show_text_buffer();
