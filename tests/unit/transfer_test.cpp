// The packet loop of a text transfer, against the virtual pen.

#include <thread>

#include "link/pen.h"
#include "link/transfer.h"
#include "tests/unit/link_support.h"

using vpen::make_scan;

namespace {

// The bytes the program sends for a read_text with the pen answering everything.
bytes greeting_and_request()
{
    return { 0x00, 0x04, 0x08, 0x00 };
}

class Transfer : public PenLine { };

} // namespace

TEST_F(Transfer, ReadTextStoresPacketsAndSpecialCodes)
{
    pen.set_scans(
        { { { 'A', 0x01 }, { '\n', 0x00 } }, { { 0x02, 0x03 }, { 0x00, 0x00 }, { 0x01, 0x02 } } });
    EXPECT_EQ(read_text(), 1);
    EXPECT_EQ(text(),
        "A\nEUR"
        "oe"
        "OE");
    const unsigned char attributes[] = { 1, 0, 3, 3, 3, 0, 0, 2, 2 };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(root.attributes[i], attributes[i]) << i;
    EXPECT_EQ(root.text[root.length], 0);
    EXPECT_EQ(root.scans, 2);
    EXPECT_EQ(root.unsaved, 1);
    bytes expected = greeting_and_request();
    expected.insert(expected.end(), { 0x05, 0x05, 0x01 });
    EXPECT_EQ(pen.received(), expected);
}
