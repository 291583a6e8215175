// The PC configuration dialog: language, serial device, speed.
#pragma once

#include "ui/menu_callback.h"

MENU_COMMAND(ConfigurePC);

// The first index whose language name is a case-sensitive prefix of text; 0 if none.
int language_from_name(const char* text);
