// Placeholder until the preferences file is built.
#include "app/prefs.h"
#include <glib.h>
const char* const p_language = "Language:";
const char* const p_speed = "Speed:";
const char* const p_device = "Device:";
const char* const p_saveform = "Save as:";
const char* const p_savename = "Filename:";
char* preferences_path() { return g_strdup(""); }
int ReadPreferences() { return 0; }
void SavePreferences() {}
