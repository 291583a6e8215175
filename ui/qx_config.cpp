// Placeholder until the command is built.

#include "ui/qx_config.h"

void ConfigureQX(gpointer, guint, GtkWidget*) {}
