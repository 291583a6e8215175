// The menu bar, built from the menu table in the current language.
#pragma once

#include "ui/menu_callback.h"

void ExchangeMenubar();
GtkWidget* menubar_new();
