// The preferences file ~/.qxrc: language, speed, device, export format, last file name.
#pragma once

extern const char* const p_language; // "Language:"
extern const char* const p_speed;    // "Speed:"
extern const char* const p_device;   // "Device:"
extern const char* const p_saveform; // "Save as:"
extern const char* const p_savename; // "Filename:"

// A new g_malloc'd path of the file; the caller frees it with g_free.
char* preferences_path();

// 1 when the file opened (bad lines are reported and skipped), 0 when it did not.
int ReadPreferences();

// Writes the five lines; a failure is reported on standard error.
void SavePreferences();
