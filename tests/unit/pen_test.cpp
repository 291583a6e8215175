// The pen's four operations as bytes on the wire, with every result code.

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "link/pen.h"
#include "link/transfer.h"
#include "tests/unit/link_support.h"
#include "tests/unit/run_program.h"

namespace {

enum class operation { read_configuration, write_configuration, read_text, clear_flash };

// Dispatches one operation to the link call. The two configuration calls work on the global root.
// The final return is reached only for a value outside the enum.
int run(operation op)
{
    switch (op) {
    case operation::read_configuration:
        return read_configuration(&root);
    case operation::write_configuration:
        return write_configuration(&root);
    case operation::read_text:
        return read_text();
    case operation::clear_flash:
        return clear_flash();
    }
    return 0;
}

// Lets a test repeat a check for each of the four operations.
constexpr operation all_operations[] = { operation::read_configuration,
    operation::write_configuration, operation::read_text, operation::clear_flash };

// The eight root fields a settings reply can fill. A test snapshots them through this array so it
// can check that a failed read changes none of them. Their order here is not the order on the
// wire.
int* pen_fields[] = { &root.mode, &root.menu_language, &root.text_language, &root.target_language,
    &root.firmware_major, &root.firmware_minor, &root.memory_free, &root.battery };

// One parametrized case holds the operation, how the virtual pen misbehaves, the expected return
// code, and the exact bytes the pen must receive.
struct wire_case {
    const char* name;
    operation op;
    std::function<void(vpen::Faults&)> fault;
    int result;
    bytes wire; // everything the program sends
};

void no_fault(vpen::Faults&)
{
}

// The frame write_configuration sends for the root values PenWire sets. 0x03 is followed by mode
// 1, the low byte of menu_language 257 (0x01), text 0 and target 2.
const bytes settings_frame = { 0x03, 0x01, 0x01, 0x00, 0x02 };

// with_frame({ 0x00 }, { 0x01 }) yields 00 03 01 01 00 02 01.
bytes with_frame(bytes before, bytes after)
{
    before.insert(before.end(), settings_frame.begin(), settings_frame.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// The cases fall into groups. Unfaulted runs return 1. An unanswered or wrong greeting returns -3:
// configuration calls then send only 0x00, while read_text and clear_flash still send the closing
// 0x01. Bad replies after the greeting return -1, except that refused or unanswered writes return
// -3. A faulty closing reply still returns 1.
const wire_case wire_cases[] = {
    { "ReadConfiguration", operation::read_configuration, no_fault, 1, { 0x00, 0x02, 0x01 } },
    { "WriteConfiguration", operation::write_configuration, no_fault, 1,
        with_frame({ 0x00 }, { 0x01 }) },
    { "ReadTextOfAnEmptyPen", operation::read_text, no_fault, 1, { 0x00, 0x04, 0x08, 0x00, 0x01 } },
    { "ClearFlash", operation::clear_flash, no_fault, 1, { 0x00, 0x07, 0x01 } },

    { "ReadConfigurationWithoutPen", operation::read_configuration,
        [](vpen::Faults& f) { f.silent = true; }, -3, { 0x00 } },
    { "WriteConfigurationWithoutPen", operation::write_configuration,
        [](vpen::Faults& f) { f.silent = true; }, -3, { 0x00 } },
    { "ReadTextWithoutPen", operation::read_text, [](vpen::Faults& f) { f.silent = true; }, -3,
        { 0x00, 0x01 } },
    { "ClearFlashWithoutPen", operation::clear_flash, [](vpen::Faults& f) { f.silent = true; }, -3,
        { 0x00, 0x01 } },
    { "ReadConfigurationWrongGreeting", operation::read_configuration,
        [](vpen::Faults& f) { f.reply[0x00] = 0x81; }, -3, { 0x00 } },
    { "ReadTextWrongGreeting", operation::read_text, [](vpen::Faults& f) { f.reply[0x00] = 0x00; },
        -3, { 0x00, 0x01 } },

    { "SettingsReplyOfEightBytes", operation::read_configuration,
        [](vpen::Faults& f) { f.settings_reply_length = 8; }, -1, { 0x00, 0x02, 0x01 } },
    { "SettingsReplyLedByTheWrongByte", operation::read_configuration,
        [](vpen::Faults& f) { f.reply[0x02] = 0x80; }, -1, { 0x00, 0x02, 0x01 } },
    { "SettingsRequestUnanswered", operation::read_configuration,
        [](vpen::Faults& f) { f.silent_commands.insert(0x02); }, -1, { 0x00, 0x02, 0x01 } },
    { "SettingsWriteRefused", operation::write_configuration,
        [](vpen::Faults& f) { f.reply[0x03] = 0x81; }, -3, with_frame({ 0x00 }, { 0x01 }) },
    { "SettingsWriteUnanswered", operation::write_configuration,
        [](vpen::Faults& f) { f.silent_commands.insert(0x03); }, -3,
        with_frame({ 0x00 }, { 0x01 }) },
    { "EraseAnsweredWrongly", operation::clear_flash, [](vpen::Faults& f) { f.reply[0x07] = 0x87; },
        -1, { 0x00, 0x07, 0x01 } },

    { "ReadConfigurationClosingUnanswered", operation::read_configuration,
        [](vpen::Faults& f) { f.silent_commands.insert(0x01); }, 1, { 0x00, 0x02, 0x01 } },
    { "WriteConfigurationClosingWrong", operation::write_configuration,
        [](vpen::Faults& f) { f.reply[0x01] = 0x83; }, 1, with_frame({ 0x00 }, { 0x01 }) },
    { "ReadTextClosingUnanswered", operation::read_text,
        [](vpen::Faults& f) { f.silent_commands.insert(0x01); }, 1,
        { 0x00, 0x04, 0x08, 0x00, 0x01 } },
    { "ClearFlashClosingWrong", operation::clear_flash,
        [](vpen::Faults& f) { f.reply[0x01] = 0x80; }, 1, { 0x00, 0x07, 0x01 } },
};

// Lets gtest print a case by its name rather than as raw struct bytes.
void PrintTo(const wire_case& c, std::ostream* out)
{
    *out << c.name;
}

class Pen : public PenLine { };

class PenWire : public PenLine, public ::testing::WithParamInterface<wire_case> { };

} // namespace

TEST_P(PenWire, SendsTheExchangeAndGivesItsCode)
{
    const wire_case& c = GetParam();
    vpen::Faults faults;
    c.fault(faults);
    pen.set_faults(faults);
    pen.set_settings({ 0x01, 0x02, 0x03, 0x04, 0x32, 0x02, 0x01, 0x05 });
    // Every field starts at 77, so any field a failed read writes shows up as a change.
    for (int* field : pen_fields)
        *field = 77;
    root.mode = 1;
    root.menu_language = 257; // only the low byte goes out
    root.text_language = 0;
    root.target_language = 2;
    std::vector<int> fields_before;
    for (int* field : pen_fields)
        fields_before.push_back(*field);
    // Taken before the run so the later checks can show the operation put back the device's
    // c_cflag and VMIN.
    termios before {};
    ASSERT_TRUE(pen.line_settings(&before));

    EXPECT_EQ(run(c.op), c.result);

    EXPECT_EQ(port_fd, port_closed);
    termios after {};
    ASSERT_TRUE(pen.line_settings(&after));
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    // Waits for one byte more than the case expects, with a 0.3 s limit, so a stray extra byte is
    // still caught.
    pen.wait_for_received(c.wire.size() + 1, 0.3);
    EXPECT_EQ(pen.received(), c.wire);
    // A failed read must leave all eight fields as they were before the call.
    if (c.op == operation::read_configuration && c.result != 1) {
        for (size_t i = 0; i < fields_before.size(); ++i)
            EXPECT_EQ(*pen_fields[i], fields_before[i]) << "field " << i;
    }
    if (c.op == operation::write_configuration && c.result == 1) {
        // These are the four bytes after 0x03 in settings_frame.
        EXPECT_EQ(pen.written_settings(), (std::array<unsigned char, 4> { 1, 1, 0, 2 }));
    }
}

// The lambda names each instantiated test after wire_case::name.
INSTANTIATE_TEST_SUITE_P(Operations, PenWire, ::testing::ValuesIn(wire_cases),
    [](const ::testing::TestParamInfo<wire_case>& info) { return info.param.name; });

TEST_F(Pen, SettingsReplyFillsTheEightFieldsUnchanged)
{
    // Traced through: byte 0x64 becomes memory_free 100 and byte 0x85 becomes firmware_minor 0x85,
    // with no sign or bit changes. Wire order is mode, three languages, memory, battery, firmware
    // major, firmware minor.
    pen.set_settings({ 0x00, 0x01, 0x02, 0x03, 0x64, 0x03, 0x01, 0x85 });
    EXPECT_EQ(read_configuration(&root), 1);
    EXPECT_EQ(root.mode, 0);
    EXPECT_EQ(root.menu_language, 1);
    EXPECT_EQ(root.text_language, 2);
    EXPECT_EQ(root.target_language, 3);
    EXPECT_EQ(root.memory_free, 100);
    EXPECT_EQ(root.battery, 3);
    EXPECT_EQ(root.firmware_major, 1);
    EXPECT_EQ(root.firmware_minor, 0x85);
    // Every byte of the exchange must arrive at 300 baud.
    for (const vpen::Event& event : pen.received_events())
        EXPECT_EQ(event.baud, 300) << int(event.byte);
}

TEST_F(Pen, MissingDeviceGivesMinusTwoAndSendsNothing)
{
    set_device("/nonexistent/qx-device");
    for (operation op : all_operations) {
        // Set again before each operation. Only read_text is expected to clear it when the device
        // is missing.
        qxinterface_break = 1;
        EXPECT_EQ(run(op), -2);
        if (op == operation::read_text) {
            EXPECT_EQ(qxinterface_break, 0);
        }
    }
    EXPECT_TRUE(pen.received().empty());
    pen.vanish(); // the line's path is gone with it
    EXPECT_NE(access(pen.device().c_str(), F_OK), 0);
    set_device(pen.device().c_str());
    EXPECT_EQ(run(operation::read_configuration), -2);
}

// The greeting waits half a second for its reply, no more and not much less.
TEST_F(Pen, SilentPenGivesItsCodeAfterHalfASecond)
{
    vpen::Faults faults;
    faults.silent = true;
    pen.set_faults(faults);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_configuration(&root), -3);
    // The bounds allow for scheduling: at least 0.4 s, so the wait is not cut short, and under 1.5
    // s.
    double took = seconds_since(start);
    EXPECT_GE(took, 0.4);
    EXPECT_LT(took, 1.5);
}

TEST_F(Pen, DevicesThatAreNoTerminalFailWithoutHanging)
{
    temp_home folder;
    std::string fifo = folder.file("fifo"); // reads back what the program wrote
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : { std::string("/dev/null"), fifo }) {
        set_device(path.c_str());
        for (operation op : all_operations) {
            auto start = std::chrono::steady_clock::now();
            // A non-terminal opens but answers no greeting, so each operation returns -3 and must
            // end well within 10 s.
            EXPECT_EQ(run(op), -3) << path;
            EXPECT_LT(seconds_since(start), 10.0) << path;
        }
    }
}

// A document named as the device, itself or through a link, gets no byte of any command.
TEST_F(Pen, OrdinaryFileAsTheDeviceKeepsEveryByte)
{
    document named;
    for (const std::string& path : { named.file, named.link }) {
        set_device(path.c_str());
        for (operation op : all_operations)
            EXPECT_EQ(run(op), -2) << path;
    }
    // The document's content must be unchanged after every operation on it and on its link.
    EXPECT_EQ(read_bytes(named.file), document::text);
}

namespace {

// Waits until the program, having sent the erase command, awaits its reply: the line's
// read timeout is then the erase's 10 s. False if that is not seen within 8 s.
bool erase_wait_begins(const vpen::VirtualPen& pen)
{
    return pen.wait_until(
        [&] {
            termios now {};
            // Two bytes means the greeting and the erase command have arrived. VTIME 100 tenths of
            // a second is the 10 s erase timeout.
            return pen.received().size() >= 2 && pen.line_settings(&now) && now.c_cc[VTIME] == 100;
        },
        8);
}

} // namespace

TEST_F(Pen, EraseAnsweredWithinTenSecondsSucceeds)
{
    pen.set_erase_delay(9.0);
    bool long_timeout_seen = false;
    // Watches from another thread because clear_flash blocks this one for the whole 9 s erase.
    std::thread watcher([&] { long_timeout_seen = erase_wait_begins(pen); });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(clear_flash(), 1);
    watcher.join();
    EXPECT_GE(seconds_since(start), 9.0);
    EXPECT_TRUE(long_timeout_seen) << "VTIME 100 while the erase is awaited";
    EXPECT_EQ(pen.erases(), 1);
}

TEST_F(Pen, UnansweredEraseFailsAfterTenSeconds)
{
    vpen::Faults faults;
    // With both the erase and the closing silenced, the call waits 10 s and then 0.5 s, hence the
    // bounds of 10.5 s and 12 s.
    faults.silent_commands = { 0x07, 0x01 };
    pen.set_faults(faults);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(clear_flash(), -1);
    double took = seconds_since(start);
    EXPECT_GE(took, 10.5) << "10 s for the erase, 0.5 s for the closing reply";
    EXPECT_LT(took, 12.0);
    EXPECT_EQ(pen.received(), (bytes { 0x00, 0x07, 0x01 }));
}

TEST_F(Pen, LineVanishingDuringTheEraseEndsItAtOnce)
{
    pen.set_erase_delay(8.0);
    // Removes the line once the erase reply is awaited. clear_flash must then return -1 within 5
    // s, well before the 8 s delay or the 10 s timeout, and leave the port closed.
    std::thread unplug([&] {
        erase_wait_begins(pen);
        pen.vanish();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(clear_flash(), -1);
    unplug.join();
    EXPECT_LT(seconds_since(start), 5.0);
    EXPECT_EQ(port_fd, port_closed);
}
