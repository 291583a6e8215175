// Placeholder until the command is built.

#include "ui/erase.h"

void ClearFlash(gpointer, guint, GtkWidget*) {}
