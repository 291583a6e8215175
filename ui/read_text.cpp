// Placeholder until the command is built.

#include "ui/read_text.h"

void TransferQX_PC(gpointer, guint, GtkWidget*) {}
