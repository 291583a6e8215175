// The state record, the text buffer's reset and the speed table.

#include <glib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/state.h"

namespace {

// root is state shared by the whole process, so each test starts by resetting it, sizing the
// buffers and loading the preferences, in that order, instead of inheriting what an earlier test
// left.
void start_up()
{
    reset_root();
    setup_data();
    SetDefaultPreferences();
}

} // namespace

TEST(State, StartValues)
{
    start_up();
    EXPECT_STREQ(reinterpret_cast<char*>(root.text), "");
    EXPECT_EQ(root.length, 0);
    EXPECT_EQ(root.scans, 0);
    EXPECT_EQ(root.unsaved, 0);
    EXPECT_EQ(root.capacity, 4096);
    EXPECT_EQ(root.language, 1);
    EXPECT_EQ(root.speed, 38400);
    EXPECT_STREQ(root.device, "/dev/ttyS1");
    EXPECT_EQ(root.format, 0);
    EXPECT_STREQ(root.savename, "");
    // The eight fields the pen reports are gathered in an array so that one loop checks each of
    // them is 0.
    const int pen[] = {root.mode,           root.menu_language,  root.text_language,
                       root.target_language, root.firmware_major, root.firmware_minor,
                       root.memory_free,     root.battery};
    for (int field : pen)
        EXPECT_EQ(field, 0);
    EXPECT_EQ(root.batch, 0);
    EXPECT_EQ(root.main_window, nullptr);
    EXPECT_EQ(root.main_vbox, nullptr);
    EXPECT_EQ(root.menubar, nullptr);
    EXPECT_EQ(root.accel_group, nullptr);
    EXPECT_EQ(root.text_widget, nullptr);
}

TEST(State, SetupDataDiscardsTextAndIsRepeatable)
{
    start_up();
    // Both buffers are grown to 8192 and filled, to show that setup_data shrinks them back to 4096
    // and empties them. The second pass shows the reset also holds when it starts from data that
    // is already reset.
    root.text = static_cast<unsigned char*>(g_realloc(root.text, 8192));
    root.attributes = static_cast<unsigned char*>(g_realloc(root.attributes, 8192));
    root.capacity = 8192;
    std::memcpy(root.text, "hello", 6);
    root.length = 5;
    root.scans = 2;
    root.unsaved = 1;
    for (int i = 0; i < 2; ++i) {
        setup_data();
        EXPECT_EQ(root.text[0], 0);
        EXPECT_EQ(root.length, 0);
        EXPECT_EQ(root.scans, 0);
        EXPECT_EQ(root.unsaved, 0);
        EXPECT_EQ(root.capacity, 4096);
    }
}

TEST(State, LongTextFieldsAreCutAtTheirLimits)
{
    start_up();
    set_device(std::string(100, 'd').c_str());
    // The device field keeps at most 80 characters and the save name at most 4095; longer input is
    // cut, not rejected.
    EXPECT_EQ(std::strlen(root.device), 80u);
    set_savename(std::string(5000, 'f').c_str());
    EXPECT_EQ(std::strlen(root.savename), 4095u);
    set_device("/dev/ttyUSB0");
    EXPECT_STREQ(root.device, "/dev/ttyUSB0");
    EXPECT_EQ(root.device[79], 0); // a shorter value clears the rest of the field
}

TEST(SpeedTable, Lookups)
{
    // Speeds missing from the table, such as 600, -1 and 0, give flag 0 and code 0. Since 300 also
    // has code 0, a code of 0 alone does not show that a speed was found.
    struct {
        int baud, flag, code;
    } const cases[] = {
        {300, 0x7, 0},       {1200, 0x9, 1},     {2400, 0xB, 2},
        {4800, 0xC, 3},      {9600, 0xD, 4},     {19200, 0xE, 5},
        {38400, 0xF, 6},     {57600, 0x1001, 7}, {115200, 0x1002, 8},
        {600, 0, 0},         {-1, 0, 0},         {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_baudflag(c.baud), c.flag) << c.baud;
        EXPECT_EQ(get_speed_code(c.baud), c.code) << c.baud;
    }
    EXPECT_EQ(get_speed(0), 300);
    EXPECT_EQ(get_speed(8), 115200);
    // Each index maps to a speed whose code is that index again, which also shows that no speed
    // appears twice in the table.
    for (int i = 0; i < speed_count; ++i)
        EXPECT_EQ(get_speed_code(get_speed(i)), i);
}
