// The pen configuration dialog.
#pragma once

#include "ui/menu_callback.h"

MENU_COMMAND(ConfigureQX);
