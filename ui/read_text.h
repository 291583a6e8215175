// The Read Text command: the transfer on a worker thread under a progress dialog.
#pragma once

#include "ui/menu_callback.h"

MENU_COMMAND(TransferQX_PC);
