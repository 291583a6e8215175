// Arbitrary bytes as the pen's side of the line, for the packet reader and the receive
// loop.
//
// The first byte chooses what runs: bit 0 the receive loop (else a series of packet
// reads), bits 1-3 how full the text buffer is at the start, bit 4 a stop request set
// beforehand, bit 5 a text buffer that cannot grow. The rest is what the "pen" sends: it
// waits in a socket whose sending side is shut down after it, so every read that finds
// nothing more hits the end of the stream at once, and the pauses take no time. A thread
// reads and drops what the program writes back until the program's end is closed; left
// unread, a few hundred ACK bytes would fill the socket and block the program's next
// write. Checked after each run: a valid result, the text zero-terminated within its
// capacity, no zero byte inside it (AddressSanitizer watches the buffers).

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <semaphore>
#include <thread>

#include "app/state.h"
#include "link/line.h"
#include "link/port.h"
#include "link/transfer.h"

namespace {

constexpr size_t largest_input = 1 << 16;
constexpr int preset_lengths[] = { 0, 1, 3700, 4089, 4090, 4092, 4093, 4094 };

void no_pause(unsigned)
{
}

void* no_memory(void*, size_t)
{
    return nullptr;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// The program's end of a socket pair whose other end has sent `data` and then shut down
// its sending side; the other end goes to *pen_end.
int line_with(const uint8_t* data, size_t size, int* pen_end)
{
    int ends[2];
    check(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0);
    int buffer = static_cast<int>(2 * largest_input);
    ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    size_t done = 0;
    while (done < size) {
        ssize_t written = ::write(ends[1], data + done, size - done);
        check(written > 0);
        done += static_cast<size_t>(written);
    }
    ::shutdown(ends[1], SHUT_WR);
    *pen_end = ends[1];
    return ends[0];
}

// Reads what the program sends until its end of the line is closed.
void drain(int pen_end)
{
    unsigned char bytes[4096];
    for (;;) {
        ssize_t got = ::read(pen_end, bytes, sizeof bytes);
        if (got == 0 || (got < 0 && errno != EINTR))
            return;
    }
}

// One thread for the whole process drains the pen's end of each line in turn (a thread
// for every input would cost more than most inputs take). Never destroyed: the thread
// waits on it to the end.
struct pen_reader {
    std::binary_semaphore started { 0 };
    std::binary_semaphore finished { 0 };
    int pen_end = -1;

    pen_reader()
    {
        std::thread([this] {
            for (;;) {
                started.acquire();
                drain(pen_end);
                finished.release();
            }
        }).detach();
    }

    void start(int end)
    {
        pen_end = end;
        started.release();
    }

    // Returns once the program's end is closed and everything it sent is read.
    void finish()
    {
        finished.acquire();
    }
};

void start_text(int preset)
{
    setup_data();
    std::memset(root.text, 'x', static_cast<size_t>(preset));
    root.text[preset] = 0;
    root.length = preset;
}

void read_packets(size_t size)
{
    unsigned char buffer[packet_buffer_size];
    for (size_t pass = 0; pass <= size; ++pass) {
        int count = -1;
        int result = read_packet(buffer, &count);
        check(result == 0 || result == 0x83 || result == 0x84);
        check(count >= 0 && count <= 127);
        if (result == 0x84) {
            unsigned char sum = 0;
            for (int i = 0; i < 2 * count; ++i)
                sum ^= buffer[i];
            check(sum == buffer[2 * count]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        link_pause_hook = no_pause;
        reset_root();
        setup_data();
        SetDefaultPreferences();
        return true;
    }();
    (void)ready;
    static pen_reader& reader = *new pen_reader;
    if (size < 1 || size > largest_input)
        return 0;
    uint8_t choice = data[0];
    ++data;
    --size;

    start_text(preset_lengths[(choice >> 1) & 7]);
    root.speed = 115200;
    qxinterface_break = (choice & 0x10) ? 1 : 0;
    void* (*saved_realloc)(void*, size_t) = link_realloc;
    if (choice & 0x20)
        link_realloc = no_memory;

    int pen_end;
    attach_port(line_with(data, size, &pen_end));
    reader.start(pen_end);
    if (choice & 1) {
        int before = root.length;
        int result = receive_text();
        check(result == 1 || result == 2 || result == -1 || result == -4);
        check(root.length >= before);
    } else {
        read_packets(size);
    }
    close_port();
    reader.finish();
    ::close(pen_end);
    link_realloc = saved_realloc;

    check(root.length >= 0 && root.length < root.capacity);
    check(root.text[root.length] == 0);
    check(std::memchr(root.text, 0, static_cast<size_t>(root.length)) == nullptr);
    return 0;
}
