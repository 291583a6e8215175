// The pen's four operations.
//
// Each runs from a closed port to a closed port: open at 300 baud, greeting, its one
// exchange, the closing command, close. Each returns a result code: 1 success, 2 stopped
// by the user, -1 transmission error, -2 the device did not open, -3 the pen did not
// answer the greeting (or refused a settings write), -4 out of memory.
#pragma once

#include "app/state.h"

int read_configuration(qx_state* state);  // 1, -1, -2, -3; fills the pen settings block
int write_configuration(qx_state* state); // 1, -2, -3; sends mode and the three languages
int read_text();                          // 1, 2, -1, -2, -3, -4; appends to the text buffer
int clear_flash();                        // 1, -1, -2, -3
