// The virtual pen: a pty master served by a thread that answers as the pen does.

#include "tests/vpen/vpen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace vpen {

namespace {

// Pairs a termios speed constant with its baud count; baud_of scans these rows in order, and a
// speed missing from the table yields 0.
struct speed_name {
    speed_t speed;
    int baud;
};

constexpr speed_name speed_names[] = {
    { B50, 50 },
    { B75, 75 },
    { B110, 110 },
    { B134, 134 },
    { B150, 150 },
    { B200, 200 },
    { B300, 300 },
    { B600, 600 },
    { B1200, 1200 },
    { B1800, 1800 },
    { B2400, 2400 },
    { B4800, 4800 },
    { B9600, 9600 },
    { B19200, 19200 },
    { B38400, 38400 },
    { B57600, 57600 },
    { B115200, 115200 },
    { B230400, 230400 },
    { B460800, 460800 },
};

// Maps one hex character of either case to 0..15, and any other character to -1 so that hex_byte
// can reject the pair.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the two hex digits at text[at] and text[at + 1] into *value: for "4A" the result is 4 * 16
// + 10 = 74. If fewer than two characters remain or either one is not hex, it returns false and
// leaves *value untouched.
bool hex_byte(std::string_view text, size_t at, unsigned char* value)
{
    if (at + 2 > text.size())
        return false;
    int high = hex_digit(text[at]);
    int low = hex_digit(text[at + 1]);
    if (high < 0 || low < 0)
        return false;
    *value = static_cast<unsigned char>(high * 16 + low);
    return true;
}

// Tracks where the pen is in the exchange. In idle it takes commands, and the two *_params states
// collect parameter bytes. In text_wait it holds off the first packet until text_due, and in
// awaiting_ack it expects an ACK or NAK for the packet just sent.
enum class State { idle, settings_params, text_params, text_wait, awaiting_ack };

// A new folder of this process's own under TMPDIR (or /tmp); empty if none can be made.
std::string temporary_folder()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp fills in the six X in place, so the name is built in a mutable string and returned
    // only when the call succeeded. With TMPDIR unset or empty the template is
    // /tmp/qx-vpen-XXXXXX.
    std::string name = std::string(base && *base ? base : "/tmp") + "/qx-vpen-XXXXXX";
    return ::mkdtemp(name.data()) ? name : std::string();
}

} // namespace

int baud_of(speed_t speed)
{
    for (const speed_name& row : speed_names)
        if (row.speed == speed)
            return row.baud;
    return 0;
}

Scan make_scan(std::string_view text, unsigned char attribute)
{
    Scan scan;
    for (char c : text)
        scan.push_back({ static_cast<unsigned char>(c), attribute });
    return scan;
}

bool parse_scan(std::string_view escaped, unsigned char attribute, Scan* scan)
{
    // The scan is built in a local vector and assigned to *scan only at the end, so a malformed
    // escape leaves the caller's scan as it was. Example: "a\a01b\x41" yields ('a', attribute),
    // ('b', 1), ('A', 1).
    Scan result;
    for (size_t i = 0; i < escaped.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(escaped[i]);
        if (c != '\\') {
            result.push_back({ c, attribute });
            continue;
        }
        // A backslash with nothing after it is malformed.
        if (++i >= escaped.size())
            return false;
        switch (escaped[i]) {
        case 'n':
            result.push_back({ '\n', attribute });
            break;
        case 't':
            result.push_back({ '\t', attribute });
            break;
        case '\\':
            result.push_back({ '\\', attribute });
            break;
        case 'x':
            if (!hex_byte(escaped, i + 1, &c))
                return false;
            result.push_back({ c, attribute });
            // This skips the two hex digits; the loop's ++i then moves past the second one.
            i += 2;
            break;
        case 'a':
            // \a emits no pair. It only changes the by-value attribute parameter, which every
            // later character picks up.
            if (!hex_byte(escaped, i + 1, &attribute))
                return false;
            i += 2;
            break;
        default:
            return false;
        }
    }
    *scan = std::move(result);
    return true;
}

std::vector<unsigned char> packet_bytes(const Scan& scan)
{
    // The count byte holds the number of pairs. The checksum is the XOR of every character and
    // attribute byte, so the scan {('A', 0)} gives 84 01 41 00 41.
    std::vector<unsigned char> bytes { 0x84, static_cast<unsigned char>(scan.size()) };
    unsigned char sum = 0;
    for (const Pair& pair : scan) {
        bytes.push_back(pair.character);
        bytes.push_back(pair.attribute);
        sum ^= pair.character ^ pair.attribute;
    }
    bytes.push_back(sum);
    return bytes;
}

// Holds everything the test thread and the pen thread share. The mutex guards the script, the
// observations and the pending timers, and condition variable changed wakes wait_until after each
// update. The protocol fields below are touched only by the pen thread.
struct VirtualPen::Impl {
    std::string folder; // private to this pen; holds the link `path`
    std::string path; // a symbolic link to the slave, removed when the line goes
    // This is the time of construction, which started() returns as the pen's clock zero.
    Clock::time_point zero = Clock::now();

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    int master = -1; // guarded by mutex for the other threads; the pen thread owns writes
    int slave = -1;

    // The script.
    std::vector<Scan> scans;
    // These are the eight bytes that follow the lead byte in the reply to 0x02.
    std::array<unsigned char, 8> settings {};
    Faults faults;
    double erase_delay = 0;
    double text_delay = 0.25;
    bool pacing = false;

    // Observations.
    std::vector<Event> events;
    // Holds the four parameter bytes of the most recent 0x03 command.
    std::array<unsigned char, 4> written {};
    int settings_writes = 0;
    int erases = 0;
    // Maps each packet index to how many times packet_sending built it, faulted sendings included.
    std::map<int, int> sendings;
    int flushes = 0;

    // The thread.
    std::thread thread;
    // This is a pipe whose read end serve polls beside the master, so that poke() can cut a poll
    // wait short.
    int wake[2] = { -1, -1 };
    std::atomic<bool> running { false };
    // vanish() sets this while the pen serves, and the pen thread consumes it at its next loop
    // turn and closes the line itself.
    std::atomic<bool> vanish_requested { false };

    // The pen's protocol state (pen thread only).
    State state = State::idle;
    // Collects the parameter bytes after 0x03 or 0x04 until four or two of them have arrived.
    std::vector<unsigned char> params;
    // Index into scans of the packet currently offered; each text request resets it to 0.
    int packet = 0;
    bool text_pending = false;
    Clock::time_point text_due;
    bool erase_pending = false;
    Clock::time_point erase_due;
    // Marks when the last paced byte has left the wire. A new paced burst starts no earlier, so
    // back-to-back sends queue up rather than overlap.
    Clock::time_point line_free;

    // Runs only on the pen thread, which is the one that writes master, so it reads master without
    // the lock.
    int baud() const
    {
        termios settings {};
        if (master < 0 || tcgetattr(master, &settings) != 0)
            return 0;
        return baud_of(cfgetospeed(&settings));
    }

    // The link goes first: once the master is closed its /dev/pts number is free for
    // another process, and a program reopening `path` must not reach that one's line.
    void close_line()
    {
        std::lock_guard lock(mutex);
        ::unlink(path.c_str());
        // Both descriptors are reset to -1 under the lock, because line_closed, serve, send and
        // write_all all test master < 0. The notify then wakes any wait_until.
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
        master = -1;
        slave = -1;
        changed.notify_all();
    }

    bool line_closed() const
    {
        std::lock_guard lock(mutex);
        return master < 0;
    }

    // Adds one Event per byte, all stamped with the same instant and with the speed the caller
    // read beforehand. It takes the mutex itself, so callers must not hold it.
    void record(bool from_pen, const unsigned char* bytes, size_t count, int line_baud)
    {
        std::lock_guard lock(mutex);
        Clock::time_point now = Clock::now();
        for (size_t i = 0; i < count; ++i)
            events.push_back({ from_pen, bytes[i], now, line_baud });
        changed.notify_all();
    }

    // Loops over partial writes and retries on EINTR. Any other error, or a zero-byte write, ends
    // it without a report. Each chunk is recorded only after it was written, so events hold only
    // bytes that reached the line.
    void write_all(const unsigned char* bytes, size_t count)
    {
        size_t done = 0;
        while (done < count && master >= 0) {
            ssize_t written_now = ::write(master, bytes + done, count - done);
            if (written_now < 0 && errno == EINTR)
                continue;
            if (written_now <= 0)
                return;
            record(true, bytes + done, static_cast<size_t>(written_now), baud());
            done += static_cast<size_t>(written_now);
        }
    }

    // Writes the bytes, paced like a line of the current speed if asked: byte j of a
    // burst starting at t0 has left the wire at t0 + (j + 1) * 11 bits.
    void send(const std::vector<unsigned char>& bytes)
    {
        // pacing is copied under the lock because set_pacing may change it from the test thread
        // between sends.
        bool paced;
        {
            std::lock_guard lock(mutex);
            paced = pacing;
        }
        int line_baud = baud();
        // At speed 0 the 11.0 / line_baud below could not be computed, so an unknown speed falls
        // back to writing at once.
        if (!paced || line_baud == 0) {
            write_all(bytes.data(), bytes.size());
            return;
        }
        // This is the time one byte takes on the wire: at 9600 baud, 11 / 9600 s ≈ 1.146 ms.
        auto byte_time = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(11.0 / line_baud));
        Clock::time_point t0 = std::max(Clock::now(), line_free);
        size_t done = 0;
        while (done < bytes.size() && master >= 0) {
            // due counts the bytes whose whole wire time has passed since t0. At 9600 baud, 3.5 ms
            // after t0 gives 3 (3.5 / 1.146 ≈ 3.05), and bytes up to that count are written
            // together. Otherwise the loop sleeps until byte done ends, at t0 + (done + 1) *
            // byte_time.
            auto due = static_cast<size_t>((Clock::now() - t0) / byte_time);
            due = std::min(due, bytes.size());
            if (due > done) {
                write_all(bytes.data() + done, due - done);
                done = due;
                continue;
            }
            std::this_thread::sleep_until(t0 + byte_time * static_cast<long>(done + 1));
        }
        // This is set to the end of the burst even when the line closed partway through.
        line_free = t0 + byte_time * static_cast<long>(bytes.size());
    }

    void send_byte(unsigned char byte)
    {
        send(std::vector<unsigned char> { byte });
    }

    // The fault checks run at every answer, so set_faults takes effect at the pen's next reply.
    bool silent_to(unsigned char command)
    {
        std::lock_guard lock(mutex);
        return faults.silent || faults.silent_commands.count(command) != 0;
    }

    unsigned char reply_to(unsigned char command, unsigned char usual)
    {
        std::lock_guard lock(mutex);
        auto found = faults.reply.find(command);
        return found == faults.reply.end() ? usual : found->second;
    }

    void answer(unsigned char command, unsigned char usual)
    {
        if (!silent_to(command))
            send_byte(reply_to(command, usual));
    }

    // The reply is the lead byte (0x82 or its override) plus the eight settings, nine bytes in
    // all, cut to settings_reply_length clamped to 0..9. A length of 3 sends the lead and the
    // first two settings; 0 sends nothing.
    void send_settings()
    {
        if (silent_to(0x02))
            return;
        std::vector<unsigned char> reply { reply_to(0x02, 0x82) };
        int length;
        {
            std::lock_guard lock(mutex);
            reply.insert(reply.end(), settings.begin(), settings.end());
            length = std::clamp(faults.settings_reply_length, 0, 9);
        }
        reply.resize(static_cast<size_t>(length));
        send(reply);
    }

    // The bytes of one sending of the current packet, faults applied.
    std::vector<unsigned char> packet_sending()
    {
        // sendings is incremented first, so the first attempt counts as 1. A fault applies while
        // that count is at most fault.sendings: with sendings = 2, the third sending is clean.
        // Only the first matching entry in faults.packets applies, because of the break after the
        // switch.
        std::lock_guard lock(mutex);
        int sending = ++sendings[packet];
        std::vector<unsigned char> bytes = packet_bytes(scans[static_cast<size_t>(packet)]);
        for (const PacketFault& fault : faults.packets) {
            if (fault.packet != packet || sending > fault.sendings)
                continue;
            switch (fault.kind) {
            case PacketFaultKind::bad_checksum:
                bytes.back() = static_cast<unsigned char>(~bytes.back());
                break;
            case PacketFaultKind::short_body:
                // Keeps the lead, the count and `value` body bytes. Value 3 on 84 02 41 00 42 00
                // 03 sends 84 02 41 00 42.
                bytes.resize(std::min(bytes.size(), 2 + static_cast<size_t>(fault.value)));
                break;
            case PacketFaultKind::no_packet:
                bytes.clear();
                break;
            case PacketFaultKind::wrong_lead:
                // bytes[0] exists here because packet_bytes always emits at least the lead and the
                // count.
                bytes[0] = static_cast<unsigned char>(fault.value);
                break;
            case PacketFaultKind::count: {
                // The value is clamped so it fits the count byte. The body is 2 * pairs letters
                // cycling 'a'..'z' with their XOR as the checksum, so value 1 gives 84 01 61 62
                // 03.
                int pairs = std::clamp(fault.value, 0, 255);
                bytes = { 0x84, static_cast<unsigned char>(pairs) };
                unsigned char sum = 0;
                for (int i = 0; i < 2 * pairs; ++i) {
                    unsigned char filler = static_cast<unsigned char>('a' + i % 26);
                    bytes.push_back(filler);
                    sum ^= filler;
                }
                bytes.push_back(sum);
                break;
            }
            case PacketFaultKind::replace:
                bytes = fault.bytes;
                break;
            }
            break;
        }
        return bytes;
    }

    void send_packet()
    {
        size_t count;
        {
            std::lock_guard lock(mutex);
            count = scans.size();
        }
        // Once packet passes the last scan, the end mark 0x83 goes out and the pen turns idle.
        // With no scans at all, a text request gets 0x83 straight after text_delay.
        if (static_cast<size_t>(packet) >= count) {
            send_byte(0x83);
            state = State::idle;
            return;
        }
        std::vector<unsigned char> bytes = packet_sending();
        send(bytes);
        state = State::awaiting_ack;
    }

    // 0x03 and 0x04 only switch state, because their answer comes after the parameters. Bytes not
    // listed here were already recorded by read_line and are otherwise ignored.
    void command(unsigned char byte)
    {
        switch (byte) {
        case 0x00:
            answer(0x00, 0x80);
            break;
        case 0x01:
            answer(0x01, 0x81);
            break;
        case 0x02:
            send_settings();
            break;
        case 0x03:
            state = State::settings_params;
            params.clear();
            break;
        case 0x04:
            state = State::text_params;
            params.clear();
            break;
        case 0x07:
            // When 0x07 is silenced, nothing is scheduled: the scans stay and erases is not
            // counted. Otherwise run_due clears the scans and sends the reply once erase_due
            // passes.
            if (!silent_to(0x07)) {
                std::lock_guard lock(mutex);
                erase_pending = true;
                erase_due = Clock::now()
                    + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(erase_delay));
            }
            break;
        default:
            break;
        }
    }

    void parameter(unsigned char byte)
    {
        params.push_back(byte);
        // Parameter bytes are taken as data, so a 0x00 among them is not a greeting. The fourth
        // byte records the write, counts it and then answers.
        if (state == State::settings_params && params.size() == 4) {
            state = State::idle;
            {
                std::lock_guard lock(mutex);
                std::copy(params.begin(), params.end(), written.begin());
                ++settings_writes;
            }
            answer(0x03, 0x83);
        } else if (state == State::text_params && params.size() == 2) {
            state = State::idle;
            if (silent_to(0x04))
                return;
            std::lock_guard lock(mutex);
            state = State::text_wait;
            packet = 0;
            text_pending = true;
            text_due = Clock::now()
                + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(text_delay));
        }
    }

    // ACK (0x05) advances to the next packet and NAK (0x06) resends the same one through
    // send_packet. When both fault indexes name the same packet, vanishing wins. Example: with
    // vanish_after_packet 0, the ACK of the first packet closes the line.
    void acknowledgement(unsigned char byte)
    {
        int quiet_after;
        int vanish_after;
        {
            std::lock_guard lock(mutex);
            quiet_after = faults.silent_after_packet;
            vanish_after = faults.vanish_after_packet;
        }
        if (byte == 0x05 && vanish_after == packet) {
            close_line();
            return;
        }
        if (byte == 0x05) {
            if (quiet_after == packet) {
                state = State::idle;
                return;
            }
            ++packet;
        }
        send_packet();
    }

    // In text_wait an ACK or NAK is dropped, and any other byte cancels the pending packet and is
    // then handled as a command. A 0x01 during the wait therefore ends the transfer and gets 0x81.
    // In awaiting_ack any byte besides ACK or NAK ends the transfer the same way.
    void handle(unsigned char byte)
    {
        switch (state) {
        case State::settings_params:
        case State::text_params:
            parameter(byte);
            return;
        case State::text_wait:
            if (byte == 0x05 || byte == 0x06)
                return;
            text_pending = false;
            state = State::idle;
            break;
        case State::awaiting_ack:
            if (byte == 0x05 || byte == 0x06) {
                acknowledgement(byte);
                return;
            }
            state = State::idle;
            break;
        case State::idle:
            break;
        }
        command(byte);
    }

    void read_line()
    {
        unsigned char buffer[4097];
        ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count <= 0) {
            // No slave open (EIO) or nothing after all: do not spin on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return;
        }
        // The constructor put the master in TIOCPKT packet mode, so every read starts with a
        // status byte. TIOCPKT_DATA means program bytes follow; any other status carries no data,
        // and only a read-queue flush is counted.
        if (buffer[0] != TIOCPKT_DATA) {
            if (buffer[0] & TIOCPKT_FLUSHREAD) {
                std::lock_guard lock(mutex);
                ++flushes;
                changed.notify_all();
            }
            return;
        }
        int line_baud = baud();
        // Each byte is recorded before it is handled, so in events the program's byte precedes the
        // pen's reply. The loop stops once handling has closed the line.
        for (ssize_t i = 1; i < count && master >= 0; ++i) {
            record(false, buffer + i, 1, line_baud);
            handle(buffer[i]);
        }
    }

    // Decides under the lock what is due, then sends outside it: send takes the mutex itself and
    // may sleep while pacing. The text fires only if the pen is still in text_wait, and the erase
    // clears the scans at its due time, before the reply.
    void run_due()
    {
        Clock::time_point now = Clock::now();
        bool text_now = false;
        bool erase_now = false;
        {
            std::lock_guard lock(mutex);
            if (text_pending && now >= text_due) {
                text_pending = false;
                text_now = state == State::text_wait;
            }
            if (erase_pending && now >= erase_due) {
                erase_pending = false;
                erase_now = true;
                scans.clear();
                ++erases;
            }
        }
        if (erase_now)
            send_byte(reply_to(0x07, 0x83));
        if (text_now)
            send_packet();
    }

    // poll waits at most 50 ms, or until the nearer pending timer. The wait is rounded up so poll
    // does not return before the due time and spin: a timer 0.3 ms away gives 1, and one already
    // past gives 0.
    int timeout_ms()
    {
        std::lock_guard lock(mutex);
        Clock::time_point next = Clock::now() + std::chrono::milliseconds(50);
        if (text_pending)
            next = std::min(next, text_due);
        if (erase_pending)
            next = std::min(next, erase_due);
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
        return static_cast<int>(std::max<long>(0, wait.count()));
    }

    // Each turn handles a vanish request, then idles 10 ms while the line is closed, because
    // vanishing leaves the thread running until stop(). With the line open, it polls the master
    // and the wake pipe, reads, and fires due timers. running is checked once per turn.
    void serve()
    {
        // A line has no timer slack: keep the paced bytes close to their due times.
        prctl(PR_SET_TIMERSLACK, 1000UL);
        while (running) {
            if (vanish_requested.exchange(false))
                close_line();
            if (master < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            pollfd fds[2] = { { master, POLLIN, 0 }, { wake[0], POLLIN, 0 } };
            int ready = ::poll(fds, 2, timeout_ms());
            if (ready > 0 && (fds[1].revents & POLLIN)) {
                // The wake bytes carry no meaning; draining them lets the next poll block again.
                char drain[16];
                (void)!::read(wake[0], drain, sizeof drain);
            }
            // On hang-up or error the read fails, and read_line then sleeps 5 ms, so this does not
            // spin.
            if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
                read_line();
            run_due();
        }
    }

    // Writes one byte into the wake pipe so that serve's poll returns early.
    void poke()
    {
        (void)!::write(wake[1], "x", 1);
    }
};

VirtualPen::VirtualPen()
    : impl(new Impl)
{
    // Each failure below releases what was acquired so far and deletes impl, because a throwing
    // constructor never runs the destructor. The order is master, grant and unlock, slave, packet
    // mode, wake pipe, then the private folder with its link named line.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        delete impl;
        throw std::runtime_error("virtual pen: no pseudo-terminal");
    }
    const char* name = ptsname(master);
    int slave = name ? ::open(name, O_RDWR | O_NOCTTY) : -1;
    int on = 1;
    if (slave < 0 || ioctl(master, TIOCPKT, &on) != 0 || pipe2(impl->wake, O_CLOEXEC) != 0) {
        ::close(master);
        if (slave >= 0)
            ::close(slave);
        delete impl;
        throw std::runtime_error("virtual pen: pseudo-terminal not usable");
    }
    // Close-on-exec keeps a process the test execs from inheriting the master or the slave.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    impl->master = master;
    impl->slave = slave;
    std::string folder = temporary_folder();
    // If the folder or the link cannot be made, this undoes the folder, the line and the wake pipe
    // before throwing.
    if (folder.empty() || ::symlink(name, (folder + "/line").c_str()) != 0) {
        if (!folder.empty())
            ::rmdir(folder.c_str());
        impl->close_line();
        ::close(impl->wake[0]);
        ::close(impl->wake[1]);
        delete impl;
        throw std::runtime_error("virtual pen: no private link to the pseudo-terminal");
    }
    impl->folder = folder;
    impl->path = folder + "/line";
}

VirtualPen::~VirtualPen()
{
    // stop() comes first so the pen thread no longer uses master. close_line then removes the
    // link, which leaves the folder empty for rmdir.
    stop();
    impl->close_line();
    ::rmdir(impl->folder.c_str());
    ::close(impl->wake[0]);
    ::close(impl->wake[1]);
    delete impl;
}

const std::string& VirtualPen::device() const
{
    return impl->path;
}

void VirtualPen::set_scans(std::vector<Scan> scans)
{
    std::lock_guard lock(impl->mutex);
    impl->scans = std::move(scans);
}

std::vector<Scan> VirtualPen::scans() const
{
    std::lock_guard lock(impl->mutex);
    return impl->scans;
}

void VirtualPen::set_settings(const std::array<unsigned char, 8>& settings)
{
    std::lock_guard lock(impl->mutex);
    impl->settings = settings;
}

void VirtualPen::set_faults(const Faults& faults)
{
    std::lock_guard lock(impl->mutex);
    impl->faults = faults;
}

void VirtualPen::set_erase_delay(double seconds)
{
    std::lock_guard lock(impl->mutex);
    impl->erase_delay = seconds;
}

void VirtualPen::set_text_delay(double seconds)
{
    std::lock_guard lock(impl->mutex);
    impl->text_delay = seconds;
}

void VirtualPen::set_pacing(bool on)
{
    std::lock_guard lock(impl->mutex);
    impl->pacing = on;
}

void VirtualPen::start()
{
    // The exchange makes a second start() do nothing. The thread uses this, so stop() must join it
    // before the pen goes, which the destructor ensures.
    if (impl->running.exchange(true))
        return;
    impl->thread = std::thread([this] { impl->serve(); });
}

void VirtualPen::stop()
{
    // Only the call that turns running from true to false joins. The poke makes serve's poll
    // return at once rather than after its timeout of up to 50 ms.
    if (!impl->running.exchange(false))
        return;
    impl->poke();
    impl->thread.join();
}

void VirtualPen::vanish()
{
    // Without a serving thread nothing else touches master, so the line is closed right here.
    if (!impl->running) {
        impl->close_line();
        return;
    }
    // The pen thread owns the master while it serves: it closes the line, and this
    // returns once it has.
    impl->vanish_requested = true;
    impl->poke();
    wait_until([this] { return impl->line_closed(); }, 60);
}

std::vector<Event> VirtualPen::events() const
{
    std::lock_guard lock(impl->mutex);
    return impl->events;
}

std::vector<Event> VirtualPen::received_events() const
{
    std::vector<Event> result;
    // Each of these filters takes a snapshot through events() and filters it outside the lock.
    for (const Event& event : events())
        if (!event.from_pen)
            result.push_back(event);
    return result;
}

std::vector<unsigned char> VirtualPen::received() const
{
    std::vector<unsigned char> result;
    for (const Event& event : events())
        if (!event.from_pen)
            result.push_back(event.byte);
    return result;
}

std::vector<unsigned char> VirtualPen::sent() const
{
    std::vector<unsigned char> result;
    for (const Event& event : events())
        if (event.from_pen)
            result.push_back(event.byte);
    return result;
}

std::array<unsigned char, 4> VirtualPen::written_settings() const
{
    std::lock_guard lock(impl->mutex);
    return impl->written;
}

int VirtualPen::settings_writes() const
{
    std::lock_guard lock(impl->mutex);
    return impl->settings_writes;
}

int VirtualPen::erases() const
{
    std::lock_guard lock(impl->mutex);
    return impl->erases;
}

int VirtualPen::sendings(int packet) const
{
    std::lock_guard lock(impl->mutex);
    auto found = impl->sendings.find(packet);
    // A packet that was never sent gives 0.
    return found == impl->sendings.end() ? 0 : found->second;
}

int VirtualPen::flushes() const
{
    std::lock_guard lock(impl->mutex);
    return impl->flushes;
}

bool VirtualPen::line_settings(termios* settings) const
{
    std::lock_guard lock(impl->mutex);
    // The lock keeps the master from being closed during tcgetattr.
    return impl->master >= 0 && tcgetattr(impl->master, settings) == 0;
}

int VirtualPen::line_baud() const
{
    termios settings {};
    return line_settings(&settings) ? baud_of(cfgetospeed(&settings)) : 0;
}

bool VirtualPen::wait_until(const std::function<bool()>& condition, double seconds) const
{
    Clock::time_point deadline = Clock::now()
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The condition runs without the lock, since wait_for_received's condition calls received(),
    // which takes the mutex itself. The 10 ms wait_for bounds the delay when a change comes
    // without a notify.
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::unique_lock lock(impl->mutex);
        impl->changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

bool VirtualPen::wait_for_received(size_t count, double seconds) const
{
    return wait_until([&] { return received().size() >= count; }, seconds);
}

Clock::time_point VirtualPen::started() const
{
    return impl->zero;
}

} // namespace vpen
