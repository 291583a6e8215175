// Placeholder until the command line is built.
#include "app/cmdline.h"
void read_command_line(int, char**) {}
void print_usage(FILE*) {}
