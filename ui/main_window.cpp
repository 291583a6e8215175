// Placeholder until the main window is built.
#include "ui/main_window.h"
void OpenMainWindow() {}
void set_main_title(GtkWidget*) {}
void menu_quit(gpointer, guint, GtkWidget*) {}
gboolean main_window_delete(GtkWidget*, GdkEvent*, gpointer) { return FALSE; }
void main_window_destroyed(GtkWidget*, gpointer) {}
void DeleteTextPC() {}
void show_text_buffer() {}
