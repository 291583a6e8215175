// A virtual QUILLEX pen on the master side of a pseudo-terminal.
//
// The program under test opens the slave side, through `device()`, as its serial device;
// the pen reads what the program writes to the line and answers as the real pen does:
//
//   0x00            -> 0x80                       greeting
//   0x01            -> 0x81                       closing (also ends a running transfer)
//   0x02            -> 0x82 and the 8 settings bytes
//   0x03 m l t g    -> 0x83                       settings write (the 4 bytes are recorded)
//   0x07            -> 0x83 after erase_delay     erase (the pen's scans are cleared)
//   0x04 code 0x00  -> after text_delay the packets 0x84 n pairs... checksum, one at a time:
//                      ACK 0x05 brings the next one, NAK 0x06 the same one again; after the
//                      last packet is acknowledged the end mark 0x83.
//
// Any other byte is recorded and ignored. The pen waits text_delay (0.25 s) after the
// text request before its first packet because bytes sent while the program switches
// the line's speed are discarded by the driver, as they are on a real line.
//
// The pen keeps the slave open itself, so the program may open and close the device as
// often as it likes: the line and its settings stay (a fresh pty starts at B38400, CLOCAL
// off, VMIN 1). Every byte in either direction is logged with a monotonic time stamp and
// the line's speed at that moment (read through the master with tcgetattr), so tests can
// assert the exact exchange and its timing.
//
// Everything here is thread-safe: the pen serves on its own thread between start() and
// stop(), and the script (scans, settings, faults) may be changed at any moment; a change
// takes effect at the pen's next step.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vpen {

using Clock = std::chrono::steady_clock;

struct Pair {
    unsigned char character;
    unsigned char attribute;
    bool operator==(const Pair&) const = default;
};
using Scan = std::vector<Pair>;

// One scan from plain text, every character with the same attribute byte.
Scan make_scan(std::string_view text, unsigned char attribute = 0);

// One scan from escaped text: \n line feed, \t tab, \\ backslash, \xHH any byte,
// \aHH sets the attribute byte of the characters that follow (it starts as `attribute`).
// Returns false (and leaves scan alone) on a malformed escape.
bool parse_scan(std::string_view escaped, unsigned char attribute, Scan* scan);

// The packet the pen sends for a scan: 0x84, n, the pairs, the XOR checksum.
std::vector<unsigned char> packet_bytes(const Scan& scan);

// What goes wrong with one sending of a packet.
enum class PacketFaultKind {
    bad_checksum, // the checksum byte is inverted
    short_body, // only `value` bytes of the body (pairs and checksum) are sent
    no_packet, // nothing is sent at all
    wrong_lead, // the lead byte is `value` instead of 0x84 (the rest follows as usual)
    count, // the count byte announces `value` pairs, and 2 * value + 1 body bytes
           // (a filler with a correct checksum) follow; 128 or more: oversize packet
    replace, // the bytes `bytes` are sent instead of the packet
};

struct PacketFault {
    int packet = 0; // index into the scans, 0 first
    int sendings = 1; // affects the first `sendings` sendings of that packet
    PacketFaultKind kind = PacketFaultKind::bad_checksum;
    int value = 0;
    std::vector<unsigned char> bytes;
};

struct Faults {
    bool silent = false; // no answer to anything
    std::set<unsigned char> silent_commands; // no answer to these command bytes
    std::map<unsigned char, unsigned char> reply; // answer this command with that byte
                                                  // (for 0x02: the first byte of the reply)
    int settings_reply_length = 9; // bytes of the settings reply sent (0..9)
    std::vector<PacketFault> packets;
    int silent_after_packet = -1; // after this packet is acknowledged, nothing more is sent
    // The master is closed when the ACK of this packet arrives: the program's next read
    // finds the line gone. (Closed right after a sending, the packet would be lost: a
    // hang-up discards what the slave has not read.)
    int vanish_after_packet = -1;
};

// One byte on the line.
struct Event {
    bool from_pen; // false: written by the program (received by the pen)
    unsigned char byte;
    Clock::time_point time; // received: when the pen read it; sent: when it was written
    int baud; // the line's output speed at that moment (0 if unknown)
};

class VirtualPen {
public:
    // Creates the pty (posix_openpt, grantpt, unlockpt) and opens its slave; throws
    // std::runtime_error if that fails. The pen does not serve until start().
    VirtualPen();
    ~VirtualPen(); // stop() and close
    VirtualPen(const VirtualPen&) = delete;
    VirtualPen& operator=(const VirtualPen&) = delete;

    // The line's path: a symbolic link to the slave in a folder of this pen's own. It
    // goes with the line (vanish(), a vanishing fault, the destructor), so a program
    // that opens it afterwards finds nothing, never the pty another pen has been given
    // the same number since.
    const std::string& device() const;

    // The script.
    void set_scans(std::vector<Scan> scans);
    std::vector<Scan> scans() const;
    void set_settings(const std::array<unsigned char, 8>& settings); // mode, menu, text,
    // target language, free memory, battery, firmware major, firmware minor
    void set_faults(const Faults& faults);
    void set_erase_delay(double seconds); // 0 by default
    void set_text_delay(double seconds); // 0.25 by default
    // Pace the pen's output like a real line at the line's current speed: 11 bits a byte
    // (start, 8 data, parity, stop). Off by default: bytes go out at once.
    void set_pacing(bool on);

    void start(); // serve on a thread of its own
    void stop(); // end the thread; the pty stays as it is
    // Close the master (and the pen's slave) now: the line vanishes under the program.
    // Returns once the line is closed and its path is gone.
    void vanish();

    // Observations.
    std::vector<Event> events() const;
    std::vector<unsigned char> received() const; // bytes from the program, in order
    std::vector<unsigned char> sent() const; // bytes the pen wrote
    std::vector<Event> received_events() const;
    // The last settings write's four bytes (mode, menu, text, target language), and how
    // many writes came.
    std::array<unsigned char, 4> written_settings() const;
    int settings_writes() const;
    int erases() const;
    int sendings(int packet) const; // how often that packet was sent
    int flushes() const; // input flushes of the slave seen through TIOCPKT

    // The slave's current settings, read through the master (false if that fails).
    bool line_settings(termios* settings) const;
    int line_baud() const; // output speed in baud, 0 if unknown

    // Waits until `condition` holds (checked after every pen event and every 10 ms) or
    // `seconds` pass; true if it held.
    bool wait_until(const std::function<bool()>& condition, double seconds) const;
    bool wait_for_received(size_t count, double seconds) const;

    // The pen's clock zero: its creation.
    Clock::time_point started() const;

private:
    struct Impl;
    Impl* impl;
};

// Baud rate of a termios speed constant, 0 if it is none of the usual ones.
int baud_of(speed_t speed);

} // namespace vpen
