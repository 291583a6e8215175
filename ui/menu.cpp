// Placeholder until the menu bar is built.
#include "ui/menu.h"
void ExchangeMenubar() {}
GtkWidget* menubar_new() { return nullptr; }
