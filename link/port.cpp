// The pen's serial port: open, line settings, paced writes, bounded reads, close.
//
// Each setter reads the device's current settings, changes its own field and applies
// them. Results of tcgetattr, tcsetattr and tcflush are not looked at: a path that opens
// but is no terminal (/dev/null, a pipe) still counts as open, and the exchanges judge
// what it answers. An ordinary file is never taken: the pen's commands would be written
// into it.

#include "link/port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "app/state.h"
#include "link/line.h"

int port_fd = port_closed;
void (*link_pause_hook)(unsigned microseconds) = nullptr;

namespace {

termios saved_termios;
bool saved_valid = false; // tcgetattr gave the device's settings at the open

constexpr tcflag_t line_flags = CS8 | CREAD | PARENB | CLOCAL;

using clock_type = std::chrono::steady_clock;

int elapsed_ms(clock_type::time_point since)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - since).count());
}

// Waits until the port is readable or has hung up; 0 when wait_ms pass first.
int wait_readable(int wait_ms)
{
    clock_type::time_point start = clock_type::now();
    for (;;) {
        pollfd entry = { port_fd, POLLIN, 0 };
        int left = wait_ms - elapsed_ms(start);
        if (left < 0)
            left = 0;
        int ready = ::poll(&entry, 1, left);
        if (ready > 0)
            return 1;
        if (ready == 0 || errno != EINTR)
            return 0;
    }
}

// How many bytes wait unread; 0 when the device cannot say (no terminal, no pipe).
int bytes_waiting()
{
    int waiting = 0;
    if (::ioctl(port_fd, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

void save_settings()
{
    saved_valid = ::tcgetattr(port_fd, &saved_termios) == 0;
}

void apply_raw_line()
{
    termios settings {};
    settings.c_iflag = IGNPAR;
    settings.c_oflag = 0;
    settings.c_cflag = B300 | line_flags;
    settings.c_lflag = 0;
    settings.c_line = 0;
    settings.c_cc[VTIME] = 5;
    settings.c_cc[VMIN] = 0;
    ::cfsetispeed(&settings, B300);
    ::cfsetospeed(&settings, B300);
    ::tcflush(port_fd, TCIFLUSH);
    ::tcsetattr(port_fd, TCSANOW, &settings);
}

// Only now, with CLOCAL applied, may reads and writes block.
void clear_nonblocking()
{
    int flags = ::fcntl(port_fd, F_GETFL);
    if (flags != -1)
        ::fcntl(port_fd, F_SETFL, flags & ~O_NONBLOCK);
}

void set_control_char(int index, int value)
{
    termios settings {};
    ::tcgetattr(port_fd, &settings);
    settings.c_cc[index] = static_cast<cc_t>(value & 0xff);
    ::tcsetattr(port_fd, TCSANOW, &settings);
}

} // namespace

void link_pause(unsigned microseconds)
{
    if (link_pause_hook)
        link_pause_hook(microseconds);
    else
        ::usleep(microseconds);
}

int open_port()
{
    if (port_fd != port_closed)
        close_port();
    // Non-blocking, so that a line without carrier cannot hold the open for ever.
    int fd = ::open(root.device, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    // What was opened, links followed: a document named by mistake stays untouched.
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode)) {
        ::close(fd);
        return 0;
    }
    port_fd = fd;
    save_settings();
    apply_raw_line();
    clear_nonblocking();
    return 1;
}

void attach_port(int fd)
{
    if (port_fd != port_closed)
        close_port();
    port_fd = fd;
    save_settings();
}

void close_port()
{
    if (port_fd == port_closed)
        return;
    ::tcflush(port_fd, TCIFLUSH);
    if (saved_valid)
        ::tcsetattr(port_fd, TCSANOW, &saved_termios);
    ::close(port_fd);
    port_fd = port_closed;
    saved_valid = false;
}

void set_line_speed(int baud)
{
    speed_t flag = static_cast<speed_t>(get_baudflag(baud));
    termios settings {};
    ::tcgetattr(port_fd, &settings);
    settings.c_cflag = flag | line_flags;
    ::cfsetispeed(&settings, flag);
    ::cfsetospeed(&settings, flag);
    link_pause(100000);
    ::tcsetattr(port_fd, TCSAFLUSH, &settings);
    link_pause(20000);
}

void set_min_bytes(int count)
{
    set_control_char(VMIN, count);
}

void set_read_timeout(int tenths)
{
    set_control_char(VTIME, tenths);
}

int send_bytes(const unsigned char* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!write_byte(bytes[i]))
            return 0; // the bytes before it are on the line
        link_pause(1000);
    }
    return 1;
}

int write_byte(unsigned char byte)
{
    for (;;) {
        ssize_t written = ::write(port_fd, &byte, 1);
        if (written == 1)
            return 1;
        if (written < 0 && errno == EINTR)
            continue;
        return 0;
    }
}

int read_byte(unsigned char* byte, int wait_ms)
{
    if (!wait_readable(wait_ms))
        return 0;
    for (;;) {
        ssize_t got = ::read(port_fd, byte, 1);
        if (got == 1)
            return 1;
        if (got < 0 && errno == EINTR)
            continue;
        return 0; // end of file or an error: no byte will come
    }
}

int read_block(unsigned char* buffer, int count)
{
    int got = 0;
    clock_type::time_point last = clock_type::now();
    while (got < count) {
        int left = byte_gap_ms - elapsed_ms(last);
        if (left <= 0 || !wait_readable(left))
            break;
        // Take only what is there, so that the read cannot wait on its own.
        int want = count - got;
        int waiting = bytes_waiting();
        if (waiting > 0 && waiting < want)
            want = waiting;
        ssize_t now = ::read(port_fd, buffer + got, static_cast<size_t>(want));
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            break; // end of file or an error: no more bytes
        got += static_cast<int>(now);
        last = clock_type::now();
    }
    return got;
}
