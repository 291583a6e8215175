// What the link's three files share and nobody else sees.
//
// The port layer owns the descriptor of the open serial device; the pen exchanges and
// the packet loop read from it and write single bytes to it directly. Every read here is
// bounded by poll(): a pen that says nothing, a line that has vanished (end of file, EIO)
// or a path that is no terminal ends a wait as a timeout does, never in a hang or a spin.
#pragma once

#include <cstddef>

constexpr int port_closed = -1; // the closed state: no descriptor is ever taken for it
extern int port_fd;

constexpr int reply_wait_ms = 500; // a single reply byte, a lead or count byte
constexpr int erase_wait_ms = 10000; // the erase reply
constexpr int byte_gap_ms = 500; // between the bytes of a multi-byte read

constexpr unsigned char closing = 0x01; // the closing command, also sent by an aborted transfer

// One byte from the port within `wait_ms`: 1 read, 0 none (time out, end of file, error).
int read_byte(unsigned char* byte, int wait_ms);

// Up to `count` bytes, as VMIN and VTIME promise them: until all have arrived, or no byte
// came within `byte_gap_ms` of the start or of the byte before. A single read() cannot
// be trusted with this (a terminal read hands out at most 64 bytes at a time). Returns the
// number of bytes read; the caller judges the total.
int read_block(unsigned char* buffer, int count);

// One direct write of one byte, no pause: 1 written, 0 not.
int write_byte(unsigned char byte);

// The pause after a paced byte and around a speed switch.
void link_pause(unsigned microseconds);

// The pen exchanges (1 success, 0 failure; the port must be open).
int open_session();
int close_session();
int request_configuration(unsigned char* reply); // 9 bytes
int send_configuration(unsigned char* frame); // 5 bytes, byte 0 set here
int erase_memory();

// Test support, never used by the program itself.
//
// attach_port: takes an already open descriptor as the port (closing any open one) and
// saves its settings as open_port would; close_port then puts them back and closes it.
// link_pause_hook: when set, called instead of usleep() for every pause (a fuzz harness
// makes the pauses instant). link_realloc: the reallocation of the text buffers,
// g_try_realloc unless a test puts a failing one in its place.
void attach_port(int fd);
extern void (*link_pause_hook)(unsigned microseconds);
extern void* (*link_realloc)(void* memory, size_t size);
