// The packet loop of a text transfer, against the virtual pen.

#include <glib.h>

#include <cstring>
#include <thread>

#include "link/pen.h"
#include "link/transfer.h"
#include "tests/unit/link_support.h"

using vpen::make_scan;
using vpen::PacketFault;
using vpen::PacketFaultKind;

namespace {

// The third byte follows root.speed. It is 0x08 here, and 0x05 in the test that sets 19200,
// matching get_speed_code's 8 for the fixture's 115200 and 5 for 19200.
const bytes greeting_and_request = { 0x00, 0x04, 0x08, 0x00 };

// after_request({0x05, 0x01}) gives {0x00, 0x04, 0x08, 0x00, 0x05, 0x01}.
bytes after_request(bytes tail)
{
    bytes wire = greeting_and_request;
    wire.insert(wire.end(), tail.begin(), tail.end());
    return wire;
}

// Fills the text buffer with `length` letters, as if earlier scans had been read.
void preset_length(int length)
{
    // length must stay below root.capacity so that the terminator fits.
    std::memset(root.text, 'x', static_cast<size_t>(length));
    root.text[length] = 0;
    root.length = length;
}

// packet counts from 0; sendings is how many sendings of that packet, starting from the first,
// carry the fault.
PacketFault fault(
    int packet, int sendings, PacketFaultKind kind, int value = 0, bytes replacement = {})
{
    PacketFault f;
    f.packet = packet;
    f.sendings = sendings;
    f.kind = kind;
    f.value = value;
    f.bytes = std::move(replacement);
    return f;
}

int allocations_before_failure;

// Counts down across calls. With allocations_before_failure at 0 the first call fails, with 1 the
// second; a failing call returns nullptr without touching the block, and every other call goes to
// g_try_realloc.
void* failing_realloc(void* memory, size_t size)
{
    if (allocations_before_failure-- == 0)
        return nullptr;
    return g_try_realloc(memory, size);
}

class Transfer : public PenLine { };

// A fault of one packet's sending: the program must NAK it and take the sending after.
struct failed_read_case {
    const char* name;
    PacketFault fault;
};

// Lets gtest print a parameter by its name.
void PrintTo(const failed_read_case& c, std::ostream* out)
{
    *out << c.name;
}

class FailedRead : public PenLine, public ::testing::WithParamInterface<failed_read_case> { };

// Each case spoils only the first sending of packet 0. The second sending is good, so the expected
// wire is NAK, ACK and then read_text's closing 0x01.
const failed_read_case failed_read_cases[] = {
    { "BadChecksum", fault(0, 1, PacketFaultKind::bad_checksum) },
    { "LeadByteNeitherPacketNorEndMark", fault(0, 1, PacketFaultKind::replace, 0, { 0x41 }) },
    { "MissingCountByte", fault(0, 1, PacketFaultKind::replace, 0, { 0x84 }) },
    { "BodyWithoutAnyByte", fault(0, 1, PacketFaultKind::replace, 0, { 0x84, 0x02 }) },
    { "ShortBody", fault(0, 1, PacketFaultKind::short_body, 3) },
    { "NothingSent", fault(0, 1, PacketFaultKind::no_packet) },
    { "CountOf128", fault(0, 1, PacketFaultKind::count, 128) },
    { "CountOf255", fault(0, 1, PacketFaultKind::count, 255) },
};

// The retry rule: what the program sends after the text request for a script of faults.
struct retry_case {
    const char* name;
    int scans;
    std::vector<PacketFault> faults;
    int silent_after_packet;
    int result;
    int stored;
    bytes tail; // after the text request, the closing exchange of read_text included
};

void PrintTo(const retry_case& c, std::ostream* out)
{
    *out << c.name;
}

class RetryRule : public PenLine, public ::testing::WithParamInterface<retry_case> { };

// In the tails, 0x06 is a NAK, 0x05 an ACK and 0x01 the abort or the closing byte. Before the
// first good packet three NAKs are allowed and the next failure aborts; after a good packet only
// two are allowed. For example, the silent pen gives three NAKs, the abort and the closing byte,
// with result -1.
const retry_case retry_cases[] = {
    { "SilencePenGetsThreeNaksThenTheAbort", 1, { fault(0, 9, PacketFaultKind::no_packet) }, -1, -1,
        0, { 0x06, 0x06, 0x06, 0x01, 0x01 } },
    { "ThreeBadSendingsBeforeTheFirstGoodOneAreForgiven", 1,
        { fault(0, 3, PacketFaultKind::bad_checksum) }, -1, 1, 1,
        { 0x06, 0x06, 0x06, 0x05, 0x01 } },
    { "AfterAGoodPacketTwoNaksThenTheAbort", 2, { fault(1, 9, PacketFaultKind::bad_checksum) }, -1,
        -1, 1, { 0x05, 0x06, 0x06, 0x01, 0x01 } },
    { "EveryGoodPacketRestoresTheAllowance", 3,
        { fault(0, 3, PacketFaultKind::bad_checksum), fault(1, 2, PacketFaultKind::bad_checksum),
            fault(2, 2, PacketFaultKind::short_body, 1) },
        -1, 1, 3, { 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x05, 0x06, 0x06, 0x05, 0x01 } },
    { "ThreeGoodPacketsThenSilenceKeepTheirScans", 4, {}, 2, -1, 3,
        { 0x05, 0x05, 0x05, 0x06, 0x06, 0x01, 0x01 } },
};

} // namespace

// Pairs are a character and then an attribute. Codes 0x02, 0x00 and 0x01 are written out as "EUR",
// "oe" and "OE", and each letter takes its code's attribute, so the 5 pairs become 9 characters
// with attributes 1,0,3,3,3,0,0,2,2.
TEST_F(Transfer, PacketsAreStoredWithTheSpecialCodesWrittenOut)
{
    pen.set_scans(
        { { { 'A', 0x01 }, { '\n', 0x00 } }, { { 0x02, 0x03 }, { 0x00, 0x00 }, { 0x01, 0x02 } } });
    EXPECT_EQ(read_text(), 1);
    EXPECT_EQ(text(),
        "A\nEUR"
        "oeOE");
    const unsigned char attributes[] = { 1, 0, 3, 3, 3, 0, 0, 2, 2 };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(root.attributes[i], attributes[i]) << i;
    EXPECT_EQ(root.text[root.length], 0);
    EXPECT_EQ(root.scans, 2);
    EXPECT_EQ(root.unsaved, 1);
    EXPECT_EQ(pen.received(), after_request({ 0x05, 0x05, 0x01 }));
}

// Only the ACK goes out at the transfer speed; the four request bytes and read_text's closing 0x01
// go out at 300 baud.
TEST_F(Transfer, RequestGoesOutAt300AndThePacketsAtTheTransferSpeed)
{
    root.speed = 19200;
    pen.set_scans({ make_scan("Hi") });
    EXPECT_EQ(read_text(), 1);
    std::vector<vpen::Event> wire = pen.received_events();
    ASSERT_EQ(wire.size(), 6u);
    const bytes expected = { 0x00, 0x04, 0x05, 0x00, 0x05, 0x01 };
    const int baud[] = { 300, 300, 300, 300, 19200, 300 };
    for (size_t i = 0; i < wire.size(); ++i) {
        EXPECT_EQ(wire[i].byte, expected[i]) << i;
        EXPECT_EQ(wire[i].baud, baud[i]) << i;
    }
}

// unsaved is cleared first, to show that a transfer with no scans does not set it; the wire holds
// only the four request bytes and the closing byte.
TEST_F(Transfer, AnEmptyPenSendsTheEndMarkAlone)
{
    root.unsaved = 0;
    EXPECT_EQ(read_text(), 1);
    EXPECT_EQ(root.length, 0);
    EXPECT_EQ(root.scans, 0);
    EXPECT_EQ(root.unsaved, 0);
    std::vector<vpen::Event> wire = pen.received_events();
    ASSERT_EQ(wire.size(), 5u);
    EXPECT_EQ(wire.back().byte, 0x01);
    EXPECT_EQ(wire.back().baud, 300);
}

// 127 pairs is the largest count a packet may announce, since 128 is rejected. The two full
// packets give 254 characters, and the empty ones still count, making 4 scans.
TEST_F(Transfer, EmptyAndFullPacketsAreBothScans)
{
    vpen::Scan full;
    for (int i = 0; i < 127; ++i)
        full.push_back({ static_cast<unsigned char>('a' + i % 26), static_cast<unsigned char>(i) });
    pen.set_scans({ {}, full, full, {} });
    EXPECT_EQ(read_text(), 1);
    EXPECT_EQ(root.scans, 4);
    ASSERT_EQ(root.length, 254);
    for (int i = 0; i < 254; ++i) {
        EXPECT_EQ(root.text[i], 'a' + (i % 127) % 26) << i;
        EXPECT_EQ(root.attributes[i], (i % 127)) << i;
    }
    EXPECT_EQ(pen.received(), after_request({ 0x05, 0x05, 0x05, 0x05, 0x01 }));
}

TEST_P(FailedRead, IsAnsweredWithNakAndTheNextSendingIsTaken)
{
    pen.set_scans({ make_scan("AB", 2) });
    vpen::Faults faults;
    faults.packets = { GetParam().fault };
    pen.set_faults(faults);
    EXPECT_EQ(read_text(), 1);
    EXPECT_EQ(text(), "AB");
    EXPECT_EQ(root.scans, 1);
    // Two sendings: the faulty first one and the good second one.
    EXPECT_EQ(pen.sendings(0), 2);
    EXPECT_EQ(pen.received(), after_request({ 0x06, 0x05, 0x01 }));
}

INSTANTIATE_TEST_SUITE_P(Transfer, FailedRead, ::testing::ValuesIn(failed_read_cases),
    [](const ::testing::TestParamInfo<failed_read_case>& info) { return info.param.name; });

TEST_P(RetryRule, NaksUntilTheAllowanceIsUsedUp)
{
    const retry_case& c = GetParam();
    std::vector<vpen::Scan> scans;
    // One letter per scan, so the number of stored scans equals the text length.
    for (int i = 0; i < c.scans; ++i)
        scans.push_back(make_scan(std::string(1, static_cast<char>('A' + i))));
    pen.set_scans(scans);
    vpen::Faults faults;
    faults.packets = c.faults;
    faults.silent_after_packet = c.silent_after_packet;
    pen.set_faults(faults);
    EXPECT_EQ(read_text(), c.result);
    EXPECT_EQ(root.scans, c.stored);
    EXPECT_EQ(root.length, c.stored);
    EXPECT_EQ(root.unsaved, c.stored > 0 ? 1 : 0);
    EXPECT_EQ(pen.received(), after_request(c.tail));
    if (c.result == -1) {
        // The abort's closing byte at the transfer speed, read_text's own at 300 baud.
        std::vector<vpen::Event> wire = pen.received_events();
        ASSERT_GE(wire.size(), 2u);
        EXPECT_EQ(wire[wire.size() - 2].baud, 115200);
        EXPECT_EQ(wire.back().baud, 300);
    }
}

INSTANTIATE_TEST_SUITE_P(Transfer, RetryRule, ::testing::ValuesIn(retry_cases),
    [](const ::testing::TestParamInfo<retry_case>& info) { return info.param.name; });

// The stop flag is raised once the four request bytes have arrived, before the packet. read_text
// returns 2 and stores nothing, and its closing byte goes at the transfer speed, not at 300 baud.
TEST_F(Transfer, StopDuringAPacketDropsItAndSendsNothingMore)
{
    pen.set_scans({ make_scan("A"), make_scan("B") });
    std::thread user([&] {
        pen.wait_for_received(4, 5);
        qxinterface_break = 1; // before the first packet, which comes 0.25 s later
    });
    EXPECT_EQ(read_text(), 2);
    user.join();
    EXPECT_EQ(root.scans, 0);
    EXPECT_EQ(root.length, 0);
    std::vector<vpen::Event> wire = pen.received_events();
    ASSERT_EQ(wire.size(), 5u) << "no ACK, only read_text's closing byte";
    EXPECT_EQ(wire.back().byte, 0x01);
    EXPECT_EQ(wire.back().baud, 115200);
}

// Packet 1's first sending is left out, so the stop lands while the program waits for that packet.
// The failed read gets no NAK, and the scan already taken is kept.
TEST_F(Transfer, StopAfterSomePacketsKeepsThem)
{
    pen.set_scans({ make_scan("A"), make_scan("B"), make_scan("C") });
    vpen::Faults faults;
    faults.packets = { fault(1, 1, PacketFaultKind::no_packet) };
    pen.set_faults(faults);
    std::thread user([&] {
        pen.wait_for_received(5, 5); // the ACK of the first packet
        qxinterface_break = 1;
    });
    EXPECT_EQ(read_text(), 2);
    user.join();
    EXPECT_EQ(text(), "A");
    EXPECT_EQ(root.unsaved, 1);
    EXPECT_EQ(pen.received(), after_request({ 0x05, 0x01 })) << "the failed read got no NAK";
}

// The empty pen's end mark is taken even though the stop flag is set, so the result is 1 and the
// closing byte goes at 300 baud, as on a normal end.
TEST_F(Transfer, EndMarkWinsOverAStopRequest)
{
    std::thread user([&] {
        pen.wait_for_received(4, 5);
        qxinterface_break = 1;
    });
    EXPECT_EQ(read_text(), 1);
    user.join();
    EXPECT_EQ(pen.received_events().back().baud, 300);
}

// The buffer grows when the length plus the packet's characters plus two reaches the capacity:
// 4089 + 4 + 2 = 4095 still fits in 4096, while 4090 + 4 + 2 = 4096 grows it to 8192.
TEST_F(Transfer, BufferGrowsOnlyWhenThePacketAndTwoMoreBytesReachTheCapacity)
{
    struct {
        int length;
        int capacity;
    } cases[] = { { 4089, 4096 }, { 4090, 8192 } };
    for (const auto& c : cases) {
        setup_data();
        preset_length(c.length);
        pen.set_scans({ make_scan("abcd") });
        EXPECT_EQ(read_text(), 1) << c.length;
        EXPECT_EQ(root.capacity, c.capacity) << c.length;
        EXPECT_EQ(root.length, c.length + 4);
        EXPECT_EQ(root.text[c.length + 4], 0);
        EXPECT_EQ(std::memcmp(root.text + c.length, "abcd", 4), 0);
    }
}

TEST_F(Transfer, SpecialCodesCountTowardsTheGrowth)
{
    preset_length(4089);
    pen.set_scans({ { { 0x02, 1 } } }); // 3 letters: 4089 + 1 + 2 + 2 = 4094, no growth
    EXPECT_EQ(read_text(), 1);
    EXPECT_EQ(root.capacity, 4096);
    pen.set_scans({ { { 0x02, 1 }, { 0x00, 1 } } }); // 5 letters: 4092 + 2 + 3 + 2 = 4099, growth
    EXPECT_EQ(read_text(), 1);
    EXPECT_EQ(root.capacity, 8192);
    EXPECT_EQ(root.length, 4089 + 3 + 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(root.text) + 4089), "EUREURoe");
}

TEST_F(Transfer, FailedGrowthEndsWithMinusFourAndKeepsBothBuffersValid)
{
    for (int fail_at : { 0, 1 }) { // the text array's growth, then the attribute array's
        setup_data();
        preset_length(4090);
        unsigned char* attributes_before = root.attributes;
        pen.set_scans({ make_scan("abcd") });
        allocations_before_failure = fail_at;
        // The hook is set only around read_text and put back right after it, so no other
        // allocation goes through the counter.
        link_realloc = failing_realloc;
        // received() still holds the bytes of earlier passes, so only the part after this offset
        // is checked.
        int before = static_cast<int>(pen.received().size());
        EXPECT_EQ(read_text(), -4) << fail_at;
        link_realloc = saved_realloc;
        EXPECT_EQ(root.capacity, 4096);
        EXPECT_EQ(root.length, 4090);
        EXPECT_EQ(root.scans, 0);
        // Even when the text array's growth succeeds and only the attribute array's fails, the
        // capacity stays 4096 and the attribute pointer is unchanged.
        EXPECT_EQ(root.attributes, attributes_before);
        // Both arrays hold `capacity` bytes still (ASan would see an overrun).
        root.text[root.capacity - 1] = 0;
        root.attributes[root.capacity - 1] = 0;
        EXPECT_EQ(root.text[4090], 0);
        bytes wire = pen.received();
        bytes tail(wire.begin() + before, wire.end());
        EXPECT_EQ(tail, after_request({ 0x01 })) << "no ACK";
        EXPECT_EQ(pen.received_events().back().baud, 115200);
    }
}

// The line vanishes once packet 1 is acknowledged. read_text must give -1 within 5 seconds and
// under 0.25 s of CPU time, which a loop polling a dead line would exceed; it must also keep both
// scans and close the port.
TEST_F(Transfer, LineVanishingMidTransferEndsItAndKeepsTheScans)
{
    pen.set_scans({ make_scan("A"), make_scan("B"), make_scan("C") });
    vpen::Faults faults;
    faults.vanish_after_packet = 1;
    pen.set_faults(faults);
    root.unsaved = 0;
    timespec cpu_before, cpu_after;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_before);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_text(), -1);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_after);
    EXPECT_LT(seconds_since(start), 5.0);
    double cpu
        = (cpu_after.tv_sec - cpu_before.tv_sec) + (cpu_after.tv_nsec - cpu_before.tv_nsec) / 1e9;
    EXPECT_LT(cpu, 0.25);
    EXPECT_EQ(text(), "AB");
    EXPECT_EQ(root.scans, 2);
    EXPECT_EQ(root.unsaved, 1);
    EXPECT_EQ(port_fd, port_closed);
}

// Returns 0x84 for a data packet, with count set to its pairs and the buffer holding the pairs and
// then the checksum byte. It returns 0x83 with count 0 for the end mark, and 0 when nothing
// arrives.
TEST_F(Transfer, ReadPacketTellsGoodBadAndEndMark)
{
    // Straight on the port, without the loop: "A" and a line break, checksum 0x4A.
    pen.set_scans({ { { 0x41, 0x01 }, { 0x0A, 0x00 } } });
    // With a delay of 0, the packet follows the request at once.
    pen.set_text_delay(0);
    ASSERT_EQ(open_port(), 1);
    const unsigned char request[] = { 0x04, 0x00, 0x00 };
    ASSERT_EQ(send_bytes(request, 3), 1);
    unsigned char buffer[packet_buffer_size];
    int count = -1;
    ASSERT_EQ(read_packet(buffer, &count), 0x84);
    EXPECT_EQ(count, 2);
    const unsigned char body[] = { 0x41, 0x01, 0x0A, 0x00, 0x4A };
    EXPECT_EQ(std::memcmp(buffer, body, 5), 0);
    ASSERT_EQ(write_byte(0x05), 1);
    EXPECT_EQ(read_packet(buffer, &count), 0x83);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(read_packet(buffer, &count), 0) << "nothing more comes";
}
