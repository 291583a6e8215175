// The pen's command exchanges and its four operations.
//
// Every exchange sends a command byte, some with parameters, and waits for the pen's one
// reply; it returns 1 or 0. The operations frame an exchange between the greeting and the
// closing command and turn its outcome into a result code.

#include "link/pen.h"

#include "link/line.h"
#include "link/port.h"
#include "link/transfer.h"

namespace {

constexpr unsigned char greeting = 0x00;
constexpr unsigned char settings_request = 0x02;
constexpr unsigned char settings_write = 0x03;
constexpr unsigned char erase = 0x07;

constexpr unsigned char greeting_reply = 0x80;
constexpr unsigned char closing_reply = 0x81;
constexpr unsigned char settings_reply = 0x82;
constexpr unsigned char done_reply = 0x83;

constexpr int settings_reply_size = 9;
constexpr int settings_frame_size = 5;

// Writes the command byte directly; 1 when the one reply byte comes in time and is `expected`.
int exchange(unsigned char command, unsigned char expected)
{
    if (!write_byte(command))
        return 0;
    unsigned char reply;
    if (!read_byte(&reply, reply_wait_ms))
        return 0;
    return reply == expected;
}

// The eight pen settings in the order of the settings reply's bytes 1 to 8.
int* settings_field(qx_state* state, int byte)
{
    int* const fields[] = { &state->mode, &state->menu_language, &state->text_language,
        &state->target_language, &state->memory_free, &state->battery, &state->firmware_major,
        &state->firmware_minor };
    return fields[byte - 1];
}

} // namespace

int open_session()
{
    set_line_speed(300);
    return exchange(greeting, greeting_reply);
}

int close_session()
{
    return exchange(closing, closing_reply);
}

int request_configuration(unsigned char* reply)
{
    if (!send_bytes(&settings_request, 1))
        return 0;
    set_min_bytes(settings_reply_size);
    int got = read_block(reply, settings_reply_size);
    set_min_bytes(0);
    return got == settings_reply_size && reply[0] == settings_reply;
}

int send_configuration(unsigned char* frame)
{
    frame[0] = settings_write;
    if (!send_bytes(frame, settings_frame_size))
        return 0;
    unsigned char reply;
    if (!read_byte(&reply, reply_wait_ms))
        return 0;
    return reply == done_reply;
}

int erase_memory()
{
    if (!write_byte(erase))
        return 0;
    set_read_timeout(100);
    unsigned char reply;
    int got = read_byte(&reply, erase_wait_ms);
    set_read_timeout(5);
    return got && reply == done_reply;
}

int read_configuration(qx_state* state)
{
    if (!open_port())
        return -2;
    if (!open_session()) {
        close_port();
        return -3;
    }
    unsigned char reply[settings_reply_size];
    int result = -1;
    if (request_configuration(reply)) {
        for (int byte = 1; byte < settings_reply_size; ++byte)
            *settings_field(state, byte) = reply[byte];
        result = 1;
    }
    close_session();
    close_port();
    return result;
}

int write_configuration(qx_state* state)
{
    unsigned char frame[settings_frame_size] = { 0, static_cast<unsigned char>(state->mode & 0xff),
        static_cast<unsigned char>(state->menu_language & 0xff),
        static_cast<unsigned char>(state->text_language & 0xff),
        static_cast<unsigned char>(state->target_language & 0xff) };
    if (!open_port())
        return -2;
    if (!open_session()) {
        close_port();
        return -3;
    }
    int result = send_configuration(frame) ? 1 : -3;
    close_session();
    close_port();
    return result;
}

int read_text()
{
    qxinterface_break = 0;
    if (!open_port())
        return -2;
    int result = -3;
    if (open_session()) {
        int length_before = root.length;
        result = receive_text();
        if (root.length != length_before)
            root.unsaved = 1;
    }
    close_session();
    close_port();
    return result;
}

int clear_flash()
{
    if (!open_port())
        return -2;
    int result = -3;
    if (open_session())
        result = erase_memory() ? 1 : -1;
    close_session();
    close_port();
    return result;
}
