// Placeholder until the command is built.

#include "ui/save.h"

void Save(gpointer, guint, GtkWidget*) {}
