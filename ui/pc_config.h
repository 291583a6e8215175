// The PC configuration dialog: language, serial device, speed.
//
// OK and a window-manager close take the three values over into root (a new language
// rebuilds the menu bar at once); Cancel changes nothing. Nothing is validated or saved
// here: the preferences file receives the values at the end of the run.
#pragma once

#include "ui/menu_callback.h"

// Opens the modal dialog and returns at once.
MENU_COMMAND(ConfigurePC);

// The first index whose language name is a case-sensitive prefix of text; 0 if none.
int language_from_name(const char* text);
