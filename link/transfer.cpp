// Placeholder until the transfer is built.
#include "link/transfer.h"
std::atomic<int> qxinterface_break{0};
int read_packet(unsigned char*, int* count) { *count = 0; return 0; }
int receive_text() { return -1; }
