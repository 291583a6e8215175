// The preferences file ~/.qxrc: language, speed, device, export format, last file name.
//
// The file is ISO-8859-1 text of "keyword value" lines. Reading is lenient: each bad line
// is reported on standard error with its number and skipped. Saving writes the five
// lines where the kernel lets this user open the file for writing. A file that a new one
// can stand in for with the same owner, group and permission bits is replaced, once
// every write has reached the disk, so a failed save leaves it whole; any other file (a
// second hard link, a device, a folder without room for a new file) is written in place.
#pragma once

extern const char* const p_language; // "Language:"
extern const char* const p_speed; // "Speed:"
extern const char* const p_device; // "Device:"
extern const char* const p_saveform; // "Save as:"
extern const char* const p_savename; // "Filename:"

// A new g_malloc'd path of the file; the caller frees it with g_free. The home directory
// is HOME, or the password database's entry when HOME is unset or too long; the path is
// empty when neither gives one.
char* preferences_path();

// 1 when the file opened (bad lines are reported and skipped), 0 when it did not.
int ReadPreferences();

// Writes the five lines; a failure is reported on standard error.
void SavePreferences();
