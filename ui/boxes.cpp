// Placeholder until the boxes are built.
#include "ui/boxes.h"
void show_error_and_wait(const char*, const char*, const char*) {}
void show_error(const char*, const char*, const char*) {}
int Sicher(const char*, const char*, const char*, const char*, const char*) { return 0; }
void rename_button(GtkWidget*, const char*) {}
void Version(gpointer, guint, GtkWidget*) {}
