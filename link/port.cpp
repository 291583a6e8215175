// Placeholder until the serial layer is built.
#include "link/port.h"
int open_port() { return 0; }
void close_port() {}
void set_line_speed(int) {}
void set_min_bytes(int) {}
void set_read_timeout(int) {}
int send_bytes(const unsigned char*, int) { return 0; }
