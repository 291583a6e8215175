// The serial port layer on a pseudo-terminal: raw line set-up, setters, paced writes,
// bounded reads and the device's own settings put back.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "tests/unit/link_support.h"
#include "tests/unit/run_program.h"

namespace {

// Compares every termios part a test can change. Speeds are read through cfgetispeed and
// cfgetospeed rather than raw fields.
void expect_same_settings(const termios& a, const termios& b)
{
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_EQ(a.c_cflag, b.c_cflag);
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    EXPECT_EQ(cfgetispeed(&a), cfgetispeed(&b));
    EXPECT_EQ(cfgetospeed(&a), cfgetospeed(&b));
    EXPECT_EQ(std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc), 0);
}

// Uses EXPECT, because an ASSERT cannot return from a function that returns a value.
termios line(const vpen::VirtualPen& pen)
{
    termios settings {};
    EXPECT_TRUE(pen.line_settings(&settings));
    return settings;
}

// Totals for count_pause, which SendBytesWritesEachByteAndPausesAfterIt installs as
// link_pause_hook.
int pauses_seen;
unsigned pause_total;

void count_pause(unsigned microseconds)
{
    ++pauses_seen;
    pause_total += microseconds;
}

class Port : public PenLine { };

} // namespace

TEST_F(Port, OpenPortSetsARawLineAt300Baud)
{
    termios before = line(pen);
    // Shows that the CLOCAL checked below comes from open_port and not from the pty.
    EXPECT_EQ(before.c_cflag & CLOCAL, 0u) << "a fresh pty starts without CLOCAL";
    ASSERT_EQ(open_port(), 1);
    termios now = line(pen);
    EXPECT_EQ(cfgetospeed(&now), B300);
    EXPECT_EQ(cfgetispeed(&now), B300);
    // The pty driver clears PARENB, so parity is left out of the comparison.
    EXPECT_EQ(now.c_cflag & ~PARENB, B300 | CS8 | CREAD | CLOCAL);
    EXPECT_EQ(now.c_iflag, tcflag_t(IGNPAR));
    EXPECT_EQ(now.c_oflag, 0u);
    EXPECT_EQ(now.c_lflag, 0u);
    EXPECT_EQ(now.c_cc[VMIN], 0);
    // VMIN 0 with VTIME 5 makes a read return after 0.5 s even when no byte comes.
    EXPECT_EQ(now.c_cc[VTIME], 5);
    // Opened without blocking, then back to blocking reads and writes.
    EXPECT_EQ(fcntl(port_fd, F_GETFL) & O_NONBLOCK, 0);
}

TEST_F(Port, ClosePortPutsTheDeviceSettingsBack)
{
    termios before = line(pen);
    ASSERT_EQ(open_port(), 1);
    set_line_speed(19200);
    set_min_bytes(9);
    set_read_timeout(100);
    close_port();
    EXPECT_EQ(port_fd, port_closed);
    expect_same_settings(line(pen), before);
    // A second close_port must leave port_fd at port_closed.
    close_port(); // closed already: nothing happens
    EXPECT_EQ(port_fd, port_closed);
}

TEST_F(Port, OpenPortOnAnOpenPortClosesTheFirstDevice)
{
    vpen::VirtualPen second;
    termios first_before = line(pen);
    ASSERT_EQ(open_port(), 1);
    set_device(second.device().c_str());
    ASSERT_EQ(open_port(), 1);
    // Opening the second device must first restore the first device's saved settings.
    expect_same_settings(line(pen), first_before);
    termios second_now = line(second);
    EXPECT_EQ(cfgetospeed(&second_now), B300);
}

TEST_F(Port, MissingDeviceLeavesThePortClosed)
{
    set_device("/nonexistent/qx-device");
    EXPECT_EQ(open_port(), 0);
    EXPECT_EQ(port_fd, port_closed);
    // close_port on a port that never opened must not stop the next open_port from working.
    close_port();
    set_device(pen.device().c_str());
    EXPECT_EQ(open_port(), 1);
    EXPECT_NE(port_fd, port_closed);
}

TEST_F(Port, PathsThatAreNoTerminalStillOpen)
{
    temp_home folder;
    std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : { std::string("/dev/null"), fifo }) {
        set_device(path.c_str());
        EXPECT_EQ(open_port(), 1) << path;
        unsigned char byte;
        // /dev/null gives end of file and the empty fifo gives nothing, so the read returns 0
        // either way.
        EXPECT_EQ(read_byte(&byte, 500), 0) << path;
        close_port();
    }
}

TEST_F(Port, OrdinaryFileDoesNotOpen)
{
    document named;
    for (const std::string& path : { named.file, named.link }) {
        set_device(path.c_str());
        // Refused both when named directly and through a link, with port_fd left closed.
        EXPECT_EQ(open_port(), 0) << path;
        EXPECT_EQ(port_fd, port_closed) << path;
    }
}

TEST_F(Port, LineSpeedChangesOnlyTheControlFlagsAndDropsUnreadInput)
{
    ASSERT_EQ(open_port(), 1);
    set_min_bytes(7);
    ASSERT_EQ(write_byte(0x00), 1); // the pen answers 0x80, left unread
    ASSERT_TRUE(pen.wait_until([&] { return pen.sent().size() == 1; }, 5));
    termios before = line(pen);
    auto start = std::chrono::steady_clock::now();
    set_line_speed(19200);
    // set_line_speed itself takes at least 0.119 s.
    EXPECT_GE(seconds_since(start), 0.119);
    termios after = line(pen);
    EXPECT_EQ(after.c_cflag & ~PARENB, B19200 | CS8 | CREAD | CLOCAL);
    EXPECT_EQ(cfgetispeed(&after), B19200);
    EXPECT_EQ(cfgetospeed(&after), B19200);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
    set_min_bytes(0);
    unsigned char byte;
    // The pen's reply came before the speed change and was dropped with the unread input.
    EXPECT_EQ(read_byte(&byte, 100), 0) << "the reply arrived before the switch";
}

TEST_F(Port, ReadSettersKeepTheLowEightBits)
{
    ASSERT_EQ(open_port(), 1);
    struct {
        int value;
        int vmin;
        int vtime;
    } cases[] = { { 257, 1, 1 }, { 9, 9, 9 }, { 100, 100, 100 }, { 0, 0, 0 } };
    for (const auto& c : cases) {
        set_min_bytes(c.value);
        set_read_timeout(c.value);
        termios now = line(pen);
        EXPECT_EQ(now.c_cc[VMIN], c.vmin) << c.value;
        EXPECT_EQ(now.c_cc[VTIME], c.vtime) << c.value;
    }
}

TEST_F(Port, SendBytesWritesEachByteAndPausesAfterIt)
{
    ASSERT_EQ(open_port(), 1);
    // The hook records pauses in place of sleeping. Three bytes give three pauses totalling 3000
    // µs, so 1000 µs each; a zero-length send makes none.
    link_pause_hook = count_pause;
    pauses_seen = 0;
    pause_total = 0;
    const unsigned char three[] = { 0x03, 0x01, 0x02 };
    EXPECT_EQ(send_bytes(three, 0), 1);
    EXPECT_EQ(pauses_seen, 0);
    EXPECT_EQ(send_bytes(three, 3), 1);
    link_pause_hook = nullptr;
    EXPECT_EQ(pauses_seen, 3);
    EXPECT_EQ(pause_total, 3000u);
    ASSERT_TRUE(pen.wait_for_received(3, 5));
    EXPECT_EQ(pen.received(), bytes(three, three + 3));
}

TEST_F(Port, SendBytesFailsOnAVanishedLine)
{
    ASSERT_EQ(open_port(), 1);
    pen.vanish();
    const unsigned char byte = 0x05;
    // Returns 0 both on a line that has vanished and on a port that is closed.
    EXPECT_EQ(send_bytes(&byte, 1), 0);
    close_port();
    EXPECT_EQ(send_bytes(&byte, 1), 0) << "closed port";
}

TEST_F(Port, SingleByteReadWithNothingComingEndsAfterHalfASecond)
{
    ASSERT_EQ(open_port(), 1);
    unsigned char byte;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_byte(&byte, reply_wait_ms), 0);
    double waited = seconds_since(start);
    EXPECT_GE(waited, 0.45);
    EXPECT_LT(waited, 1.5);
}

TEST_F(Port, BlockReadStopsAtAGapAndKeepsWhatCame)
{
    ASSERT_EQ(open_port(), 1);
    vpen::Faults faults;
    // The pen answers the 0x02 request with only 5 bytes. With VMIN 9, read_block ends at the gap
    // after about 0.5 s and returns the 5 bytes that came.
    faults.settings_reply_length = 5;
    pen.set_faults(faults);
    ASSERT_EQ(write_byte(0x02), 1);
    set_min_bytes(9);
    unsigned char reply[9];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_block(reply, 9), 5);
    EXPECT_GE(seconds_since(start), 0.45);
    set_min_bytes(0);
}

TEST_F(Port, BlockReadOnAVanishedLineEndsWithoutWaiting)
{
    ASSERT_EQ(open_port(), 1);
    pen.vanish();
    set_min_bytes(9);
    unsigned char reply[9];
    timespec cpu_before, cpu_after;
    // Thread CPU time shows whether end of file is being spun on. Twenty block reads and one byte
    // read must use less than 0.25 s of CPU.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_before);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(read_block(reply, 9), 0);
    unsigned char byte;
    EXPECT_EQ(read_byte(&byte, reply_wait_ms), 0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_after);
    double cpu
        = (cpu_after.tv_sec - cpu_before.tv_sec) + (cpu_after.tv_nsec - cpu_before.tv_nsec) / 1e9;
    EXPECT_LT(cpu, 0.25) << "end of file must not be polled in a busy loop";
}
