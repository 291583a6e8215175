// Result messages in interactive use: a message box with the code's lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/batch.h"
#include "app/state.h"
#include "tests/gui/gui_support.h"

using strings = std::vector<std::string>;

namespace {

class Response : public WindowTest { };

} // namespace

// Each case sets root.language, shows one code and compares the box's labels, in order, with the
// expected ones; code -1 appears once per language value, so only the texts depend on the
// language.
TEST_F(Response, EachCodeShowsABoxWithItsLines)
{
    struct {
        int code;
        int language;
        strings labels;
    } cases[] = {
        { -4, 1, { "Not enough memory!" } },
        { 2, 1, { "Transfer interrupted by user request!" } },
        { -3, 1,
            { "Connection to QUILLEX failed.", "Please check the cabling and make sure ",
                "that the QUILLEX is activated." } },
        { -2, 1,
            { "Access to the serial interface failed.", "Please make sure you have write and ",
                "read access rights." } },
        { -1, 1, { "Transmission error!", "Retry the transfer again ", "at a lower speed. " } },
        { -1, 0,
            { "\xC3\x9c"
              "bertragungsfehler!",
                "Versuchen Sie, die \xC3\x9c"
                "bertragung bei einer geringeren ",
                "Geschwindigkeit zu wiederholen." } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        root.language = c.language;
        strings labels;
        strings buttons;
        // The handler is set before the call, since show_response_and_wait blocks while its box is
        // open; it copies labels and buttons while the box still exists, then clicks OK, which
        // lets the call return.
        on_next_dialog([&](GtkWidget* dialog) {
            labels = dialog_labels(dialog);
            buttons = dialog_buttons(dialog);
            gtk_button_clicked(GTK_BUTTON(find_button(dialog, "OK")));
        });
        show_response_and_wait(c.code); // returns once the box is closed
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(buttons, strings { "OK" });
        // Checked before the next case registers its handler, so each round starts with no box
        // left open.
        EXPECT_TRUE(wait_no_dialog());
    }
}

TEST_F(Response, CodesWithoutMessageShowNoBox)
{
    for (int code : { 1, 0, 3, -5 }) {
        // A box would hold the call in its wait: it is answered, and noted.
        bool shown = false;
        // Destroying the box ends the wait as OK would, so a wrongly shown box fails the check
        // below instead of hanging the test.
        on_next_dialog([&shown](GtkWidget* box) {
            shown = true;
            gtk_widget_destroy(box);
        });
        show_response_and_wait(code);
        cancel_pending();
        EXPECT_FALSE(shown) << code;
        EXPECT_TRUE(open_dialogs().empty()) << code;
    }
}
