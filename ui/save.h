// The Save dialog: file name and export format.
#pragma once

#include "ui/menu_callback.h"

MENU_COMMAND(Save);
