// The Erase command: the pen's memory cleared on a worker thread.
#pragma once

#include "ui/menu_callback.h"

MENU_COMMAND(ClearFlash);
