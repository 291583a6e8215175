// The application-state record, the text buffer's reset and the speed table.

#include "app/state.h"

#include <glib.h>
#include <termios.h>

#include <cstring>
#include <new>

qx_state root;

namespace {

struct speed_row {
    int baud;
    int flag;
    int code;
};

// Each row holds the baud rate, the termios flag and the pen's speed code; the -1 row only ends
// find_speed's scan and is outside speed_count.
constexpr speed_row speed_table[] = {
    {300, B300, 0},     {1200, B1200, 1},   {2400, B2400, 2},
    {4800, B4800, 3},   {9600, B9600, 4},   {19200, B19200, 5},
    {38400, B38400, 6}, {57600, B57600, 7}, {115200, B115200, 8},
    {-1, -1, -1},
};

// A linear scan that returns null for a rate not in the table, such as 14400.
const speed_row* find_speed(int baud)
{
    for (const speed_row* row = speed_table; row->baud != -1; ++row)
        if (row->baud == baud)
            return row;
    return nullptr;
}

} // namespace

void reset_root()
{
    g_free(root.text);
    g_free(root.attributes);
    // Destroying and value-initializing in place zeroes every field, atomics included, once both
    // buffers are freed.
    root.~qx_state();
    ::new (static_cast<void*>(&root)) qx_state{};
}

void setup_data()
{
    if (root.text)
        g_free(root.text);
    if (root.attributes)
        g_free(root.attributes);
    root.capacity = 0;
    root.length = 0;
    root.scans = 0;
    root.unsaved = 0;
    root.text = nullptr;
    root.attributes = nullptr;

    root.text = static_cast<unsigned char*>(g_malloc(buffer_step));
    root.attributes = static_cast<unsigned char*>(g_malloc(buffer_step));
    root.text[0] = 0;
    root.length = 0;
    root.capacity = buffer_step;
    root.unsaved = 0;
}

void SetDefaultPreferences()
{
    root.language = 1;
    root.speed = 38400;
    set_device("/dev/ttyS1");
    root.mode = 0;
    root.menu_language = 0;
    root.text_language = 0;
    root.target_language = 0;
    root.firmware_major = 0;
    root.firmware_minor = 0;
    root.memory_free = 0;
    root.battery = 0;
}

int get_speed(int index)
{
    // Unchecked index: callers keep it in 0..speed_count-1.
    return speed_table[index].baud;
}

int get_baudflag(int baud)
{
    const speed_row* row = find_speed(baud);
    return row ? row->flag : 0;
}

int get_speed_code(int baud)
{
    const speed_row* row = find_speed(baud);
    // An unknown rate falls back to row 0's code, that of 300 baud.
    return row ? row->code : speed_table[0].code;
}

void set_device(const char* value)
{
    // The last byte of device is never written here, so it stays zero from reset_root and a longer
    // value stays terminated.
    std::strncpy(root.device, value, device_limit);
}

void set_savename(const char* value)
{
    std::strncpy(root.savename, value, savename_limit);
}
