// The packet loop of a text transfer and the growth of the text buffer.
//
// A packet is 0x84, the pair count n, n (character, attribute) pairs and the XOR of the
// pair bytes. Good packets are stored as one scan each and acknowledged (0x05), bad ones
// asked for again (0x06); three failed reads in a row after a good packet, four before
// the first, end the transfer.

#include "link/transfer.h"

#include <glib.h>

#include "app/state.h"
#include "link/line.h"
#include "link/port.h"

std::atomic<int> qxinterface_break { 0 };

namespace {

void* try_realloc(void* memory, size_t size)
{
    return g_try_realloc(memory, size);
}

constexpr unsigned char text_request = 0x04;
constexpr unsigned char packet_lead = 0x84;
constexpr unsigned char end_mark = 0x83;
constexpr unsigned char ack = 0x05;
constexpr unsigned char nak = 0x06;

constexpr int largest_body = packet_buffer_size - 1; // 127 pairs and the checksum

// The three codes that the pen sends for letters it has no byte for.
struct special_code {
    unsigned char code;
    const char* letters;
    int extra; // letters beyond the one byte of the code
};

constexpr special_code special_codes[] = {
    { 0x00, "oe", 1 },
    { 0x01, "OE", 1 },
    { 0x02, "EUR", 2 },
};

const special_code* find_special(unsigned char c)
{
    for (const special_code& special : special_codes)
        if (special.code == c)
            return &special;
    return nullptr;
}

// Reads and drops the body of a packet too long for the buffer, so that its bytes are
// not taken for lead bytes afterwards; it is a failed read all the same.
void drop_body(unsigned char* buffer, int body)
{
    while (body > 0) {
        int piece = body < packet_buffer_size ? body : packet_buffer_size;
        if (read_block(buffer, piece) < piece)
            return;
        body -= piece;
    }
}

// Grows both arrays by one step until the packet and the terminator fit; 0 when a
// reallocation fails (both arrays stay valid, `capacity` fits both).
int make_room(int needed)
{
    while (root.length + needed + 2 >= root.capacity) {
        size_t size = static_cast<size_t>(root.capacity) + buffer_step;
        void* text = link_realloc(root.text, size);
        if (!text)
            return 0;
        root.text = static_cast<unsigned char*>(text);
        void* attributes = link_realloc(root.attributes, size);
        if (!attributes)
            return 0;
        root.attributes = static_cast<unsigned char*>(attributes);
        root.capacity += buffer_step;
    }
    return 1;
}

// Appends the n pairs of a good packet to the text buffer; 0 when it could not grow.
int store_packet(const unsigned char* pairs, int n)
{
    int extra = 0;
    for (int i = 0; i < n; ++i) {
        const special_code* special = find_special(pairs[2 * i]);
        if (special)
            extra += special->extra;
    }
    if (!make_room(n + extra))
        return 0;
    int position = root.length;
    for (int i = 0; i < n; ++i) {
        unsigned char c = pairs[2 * i];
        unsigned char attribute = pairs[2 * i + 1];
        const special_code* special = find_special(c);
        if (!special) {
            root.text[position] = c;
            root.attributes[position++] = attribute;
            continue;
        }
        for (const char* letter = special->letters; *letter; ++letter) {
            root.text[position] = static_cast<unsigned char>(*letter);
            root.attributes[position++] = attribute;
        }
    }
    root.text[position] = 0;
    root.length = position;
    return 1;
}

int send_one(unsigned char byte)
{
    return send_bytes(&byte, 1);
}

// Gives up: the closing command at the transfer speed, one reply byte ignored, back to
// 300 baud.
int abort_transfer()
{
    send_one(closing);
    unsigned char reply;
    read_byte(&reply, reply_wait_ms);
    set_line_speed(300);
    return -1;
}

} // namespace

void* (*link_realloc)(void* memory, size_t size) = try_realloc;

int read_packet(unsigned char* buffer, int* count)
{
    *count = 0;
    unsigned char lead;
    if (!read_byte(&lead, reply_wait_ms))
        return 0;
    if (lead == end_mark)
        return end_mark;
    if (lead != packet_lead)
        return 0;
    unsigned char pairs;
    if (!read_byte(&pairs, reply_wait_ms))
        return 0;
    int body = 2 * pairs + 1;
    if (body > largest_body) {
        drop_body(buffer, body);
        return 0;
    }
    set_min_bytes(body);
    int got = read_block(buffer, body);
    set_min_bytes(0);
    if (got != body)
        return 0;
    *count = pairs;
    unsigned char sum = 0;
    for (int i = 0; i < 2 * pairs; ++i)
        sum ^= buffer[i];
    return sum == buffer[2 * pairs] ? packet_lead : 0;
}

int receive_text()
{
    unsigned char request[3]
        = { text_request, static_cast<unsigned char>(get_speed_code(root.speed)), 0x00 };
    if (!send_bytes(request, 3))
        return -1;
    set_line_speed(root.speed);

    unsigned char buffer[packet_buffer_size];
    int retries = -1;
    for (;;) {
        int count = 0;
        int result = read_packet(buffer, &count);
        if (result == end_mark) {
            set_line_speed(300);
            return 1;
        }
        if (qxinterface_break != 0)
            return 2;
        if (result == packet_lead) {
            if (!store_packet(buffer, count))
                return -4;
            ++root.scans;
            retries = 0;
            if (!send_one(ack))
                return abort_transfer();
            continue;
        }
        if (retries == 2)
            return abort_transfer();
        ++retries;
        if (!send_one(nak))
            return abort_transfer();
    }
}
