// The packet phase of reading the pen's text.
//
// `receive_text` asks the pen for its stored scans at `root.speed`, reads checksummed
// packets of (character, attribute) pairs, acknowledges good ones, asks again for bad
// ones and appends each packet to the text buffer as one scan, until the end mark, a stop
// request through `qxinterface_break`, too many failed reads in a row, or a failed growth.
#pragma once

#include <atomic>

// The stop flag: 0 run on, 1 stop requested. Set from the main thread.
extern std::atomic<int> qxinterface_break;

constexpr int packet_buffer_size = 256;

// One packet: 0x84 good (count = pairs, buffer = pairs and checksum), 0x83 end mark,
// 0 failed read.
int read_packet(unsigned char* buffer, int* count);

// 1 end mark, 2 stopped, -1 transmission error, -4 out of memory.
int receive_text();
