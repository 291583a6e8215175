// The command line: options, usage text and their messages.
#pragma once

#include <cstdio>

// Sets batch, device, speed and format of `root`; exits with 0 after the help option and
// with 1 after an option error.
void read_command_line(int argc, char** argv);

// The six lines of the usage text in the current language.
void print_usage(FILE* stream);
