// Conversion between the program's ISO-8859-1 texts and UTF-8.
//
// The message tables, the text buffer, the preferences file and every export are
// ISO-8859-1. Texts are converted only where they leave or enter the program: for the
// toolkit, which wants UTF-8, and for a terminal whose locale is UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Every byte as the character of the same number.
std::string latin1_to_utf8(std::string_view text);

// Characters beyond U+00FF, and malformed bytes, become '?'.
std::string utf8_to_latin1(std::string_view text);

// 1 when the locale's character set (LC_CTYPE) is UTF-8.
int locale_is_utf8();

// printf to a terminal stream: the ISO-8859-1 result goes out converted to UTF-8 when
// the locale is UTF-8, unchanged otherwise. Returns the bytes written or -1.
int console_printf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
