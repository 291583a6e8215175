// Placeholder until the pen operations are built.
#include "link/pen.h"
int read_configuration(qx_state*) { return -2; }
int write_configuration(qx_state*) { return -2; }
int read_text() { return -2; }
int clear_flash() { return -2; }
