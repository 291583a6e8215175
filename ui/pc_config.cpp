// Placeholder until the PC configuration dialog is built.
#include "ui/pc_config.h"
void ConfigurePC(gpointer, guint, GtkWidget*) {}
int language_from_name(const char*) { return 0; }
