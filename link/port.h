// The pen's serial port: open, line settings, paced writes, close.
//
// One port is open at a time. `open_port` opens the device named in `root.device` raw,
// 8 data bits, even parity, one stop bit, 300 baud, VMIN 0 and VTIME 5, and keeps the
// device's own settings, which `close_port` puts back. Every setter reads the device's
// current settings, changes its own field and applies them, so the line settings live in
// the driver only. The layer shows no message: every outcome is a return value.
#pragma once

int open_port();                   // 1 open and set up; 0 did not open, or an ordinary file
void close_port();                 // settings put back, descriptor closed; no-op when closed
void set_line_speed(int baud);     // a table speed; 100 ms pause, TCSAFLUSH, 20 ms pause
void set_min_bytes(int count);     // VMIN, low eight bits
void set_read_timeout(int tenths); // VTIME, low eight bits
int send_bytes(const unsigned char* bytes, int count); // paced: 1 ms after each byte
