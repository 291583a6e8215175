// Message, question and about boxes: their texts, their answers, their grabs, and the
// order in which nested waits end.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/latin1.h"
#include "app/messages.h"
#include "app/state.h"
#include "tests/gui/gui_support.h"
#include "ui/boxes.h"

using strings = std::vector<std::string>;

namespace {

// Uses WindowTest unchanged, so that fixture's set-up and tear-down surround every test below.
class Boxes : public WindowTest { };

// What a box looked like while its caller waited.
struct seen_box {
    // Label texts from the content area, depth first in child order, with buttons and their own
    // labels left out.
    strings labels;
    // Labels of the action area's buttons, in container order.
    strings buttons;
    std::string title;
    // True when the box itself held the current grab, that is, it was modal while its caller
    // waited.
    bool holds_grab = false;
    // True when the box was transient for root.main_window.
    bool over_main_window = false;
};

// Must run while the box is still open: the grab and the transient parent read here are gone once
// the box's wait returns.
seen_box look_at(GtkWidget* dialog)
{
    seen_box seen;
    seen.labels = dialog_labels(dialog);
    seen.buttons = dialog_buttons(dialog);
    const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
    seen.title = title ? title : "";
    seen.holds_grab = gtk_grab_get_current() == dialog;
    seen.over_main_window
        = gtk_window_get_transient_for(GTK_WINDOW(dialog)) == GTK_WINDOW(root.main_window);
    return seen;
}

// Looks at the next box, then clicks its button `label`, or closes it as the window
// manager would when label is null.
void answer_next_box(seen_box* seen, const char* label)
{
    // The label is copied because the callback runs later from the main loop, after the caller's
    // string may be gone. The empty copy marks the window manager's close.
    std::string text = label ? label : "";
    // The callback fires from inside the box's own wait, on the first poll that finds a newest
    // dialog that is mapped.
    on_next_dialog([seen, text](GtkWidget* dialog) {
        *seen = look_at(dialog);
        if (text.empty())
            gtk_window_close(GTK_WINDOW(dialog));
        else
            gtk_button_clicked(GTK_BUTTON(find_button(dialog, text.c_str())));
    });
}

} // namespace

TEST_F(Boxes, MessageBoxShowsItsLinesInOrderWithOkInEveryLanguage)
{
    // The \xf6 in line2 is a Latin-1 byte, and the expected label holds its UTF-8 form. A null
    // line is left out rather than shown empty, as the third case checks.
    struct {
        const char *line1, *line2, *line3;
        strings labels;
    } cases[] = {
        { "Not enough memory!", nullptr, nullptr, { "Not enough memory!" } },
        { "one", "zw\xf6lf", "three", { "one", "zw\xc3\xb6lf", "three" } },
        { "first", nullptr, "third", { "first", "third" } },
    };
    // The waiting box's button reads OK whatever root.language is, so each language is tried
    // against the same expectations.
    for (int language = 0; language < language_count; ++language) {
        root.language = language;
        for (const auto& c : cases) {
            seen_box seen;
            answer_next_box(&seen, "OK");
            show_error_and_wait(c.line1, c.line2, c.line3);
            EXPECT_EQ(seen.labels, c.labels);
            EXPECT_EQ(seen.buttons, strings { "OK" });
            // A message box has no title.
            EXPECT_EQ(seen.title, "");
            EXPECT_TRUE(seen.holds_grab);
            EXPECT_TRUE(seen.over_main_window);
            // After the wait returns, the grab is released and no visible dialog is left.
            EXPECT_EQ(gtk_grab_get_current(), nullptr);
            EXPECT_TRUE(open_dialogs().empty());
        }
    }
}

TEST_F(Boxes, MessageBoxClosedByTheWindowManagerEndsItsWait)
{
    seen_box seen;
    answer_next_box(&seen, nullptr);
    // Returns only because the close ended the wait. If the close did not end it, this call would
    // not come back.
    show_error_and_wait("line", nullptr, nullptr);
    EXPECT_EQ(seen.labels, strings { "line" });
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
    EXPECT_TRUE(open_dialogs().empty());
}

// show_error returns before any answer, so the box is found and clicked directly instead of
// through on_next_dialog.
TEST_F(Boxes, NonWaitingMessageBoxReturnsAtOnceAndHoldsTheGrabUntilClosed)
{
    root.language = 0;
    show_error("eins", nullptr, nullptr);
    GtkWidget* box = newest_dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(dialog_labels(box), strings { "eins" });
    // With root.language 0 the button reads the UTF-8 form of tOK[0], not a fixed OK.
    EXPECT_EQ(dialog_buttons(box), strings { latin1_to_utf8(tOK[0]) });
    EXPECT_EQ(gtk_grab_get_current(), box);
    // The click closes the box within the call: the checks below run with no main loop iteration
    // in between.
    gtk_button_clicked(GTK_BUTTON(find_button(box, latin1_to_utf8(tOK[0]).c_str())));
    EXPECT_TRUE(open_dialogs().empty());
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

TEST_F(Boxes, QuestionReturnsOneOnlyForTheYesButton)
{
    // Any answer other than Yes, including the window manager's close, must give 0.
    struct {
        const char* answer; // button label, or null for the window manager's close
        int result;
    } cases[] = { { "Yes", 1 }, { "No", 0 }, { nullptr, 0 } };
    for (const auto& c : cases) {
        seen_box seen;
        answer_next_box(&seen, c.answer);
        // Arguments, as the checks below read them: title, first line, second line, label of the
        // button that gives 1, label of the other.
        int result = Sicher("Caution!", "Data not yet saved!", "Quit anyway?", "Yes", "No");
        EXPECT_EQ(result, c.result) << (c.answer ? c.answer : "close");
        EXPECT_EQ(seen.title, "Caution!");
        EXPECT_EQ(seen.labels, (strings { "Data not yet saved!", "Quit anyway?" }));
        EXPECT_EQ(seen.buttons, (strings { "Yes", "No" }));
        EXPECT_TRUE(seen.holds_grab);
        EXPECT_TRUE(seen.over_main_window);
        EXPECT_EQ(gtk_grab_get_current(), nullptr);
        EXPECT_TRUE(open_dialogs().empty());
    }
}

TEST_F(Boxes, QuestionLeavesOutAbsentTitleAndLines)
{
    seen_box seen;
    answer_next_box(&seen, "Ja");
    // A null title gives an empty title and a null line is dropped. A newline inside a line stays
    // within one label.
    EXPECT_EQ(Sicher(nullptr, "Sind Sie sicher?\nWirklich?", nullptr, "Ja", "Nein"), 1);
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(seen.labels, strings { "Sind Sie sicher?\nWirklich?" });
    EXPECT_EQ(seen.buttons, (strings { "Ja", "Nein" }));
}

// The window manager cannot reach an older box under a newer box's grab, so the older
// box is destroyed directly here: that is what its close would do.
TEST_F(Boxes, OlderBoxClosedFirstReturnsOnlyAfterTheNewerBox)
{
    strings events;
    GtkWidget* older = nullptr;
    // This handler runs inside the older box's wait and opens the newer box from there, so the
    // newer wait is nested in the older one.
    on_next_dialog([&](GtkWidget* dialog) {
        older = dialog;
        // Passing older as except keeps this from firing on the older box, which stays the newest
        // dialog until the newer one maps.
        on_next_dialog(
            [&](GtkWidget* newer) {
                gtk_widget_destroy(older);
                events.push_back("older destroyed");
                // The always-true condition puts the click off to a later poll, so the destroy is
                // handled before the newer box is answered.
                when([] { return true; },
                    [&events, newer] {
                        events.push_back("newer closed");
                        gtk_button_clicked(GTK_BUTTON(find_button(newer, "OK")));
                    });
            },
            older);
        // Blocks in its own wait. The older Sicher cannot return until this returns, even though
        // its box is already destroyed.
        show_error_and_wait("newer", nullptr, nullptr);
        events.push_back("newer returned");
    });
    int result = Sicher(nullptr, "older", nullptr, "Yes", "No");
    events.push_back("older returned");
    // The destroyed older box gave no Yes, so 0.
    EXPECT_EQ(result, 0);
    // Nested waits end innermost first, whatever order their boxes closed in.
    EXPECT_EQ(events,
        (strings { "older destroyed", "newer closed", "newer returned", "older returned" }));
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

TEST_F(Boxes, BoxOpenedFromAModalDialogGivesTheGrabBack)
{
    // A dialog holding the grab the way a modal dialog does.
    GtkWidget* dialog = gtk_dialog_new();
    gtk_widget_show(dialog);
    gtk_grab_add(dialog);
    // except=dialog keeps the click off this outer dialog, which is the newest until the box maps.
    click_in_next_dialog("OK", dialog);
    show_error_and_wait("inner", nullptr, nullptr);
    // Closing the box removes only its own grab, so the outer dialog's grab is current again.
    EXPECT_EQ(gtk_grab_get_current(), dialog);
    gtk_grab_remove(dialog);
    gtk_widget_destroy(dialog);
}

TEST_F(Boxes, AboutBoxesOpenWithoutGrabAndEachCloses)
{
    // Version returns at once and takes no grab, so two about boxes can be open together.
    Version();
    Version();
    // In creation order, so boxes[0] is the first Version call's box.
    std::vector<GtkWidget*> boxes = open_dialogs();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
    seen_box seen = look_at(boxes[0]);
    EXPECT_EQ(seen.title, "Product Information");
    ASSERT_EQ(seen.labels.size(), 3u);
    EXPECT_EQ(seen.labels[0], "QUILLEX for Linux version 1.0");
    EXPECT_EQ(seen.buttons, strings { "OK" });
    EXPECT_TRUE(seen.over_main_window);

    // One box closes by its button and the other by the window manager. Each way must remove its
    // box.
    gtk_button_clicked(GTK_BUTTON(find_button(boxes[0], "OK")));
    gtk_window_close(GTK_WINDOW(boxes[1]));
    EXPECT_TRUE(wait_no_dialog());
}

TEST_F(Boxes, AboutBoxTakesTheCurrentLanguage)
{
    root.language = 0;
    Version();
    seen_box seen = look_at(newest_dialog());
    ASSERT_FALSE(seen.labels.empty());
    // Language 0's text holds a non-ASCII character, compared here in its UTF-8 form.
    EXPECT_EQ(seen.labels[0], "QUILLEX f\xc3\xbcr Linux Version 1.0");
}

// A new box has no focus widget: Return and Space answer nothing until the user clicks or
// moves the focus with Tab.
TEST_F(Boxes, KeysPressedAsABoxOpensAnswerNothing)
{
    struct {
        const char* name;
        std::function<void()> open;
        strings buttons;
    } cases[] = {
        { "message", [] { show_error_and_wait("line", nullptr, nullptr); }, { "OK" } },
        { "question",
            [] { EXPECT_EQ(Sicher("Caution!", "Quit anyway?", nullptr, "Yes", "No"), 0); },
            { "Yes", "No" } },
        { "message without wait", [] { show_error("line", nullptr, nullptr); }, { "OK" } },
        { "about box", [] { Version(); }, { "OK" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first_keys keys;
        on_next_dialog([&keys](GtkWidget* box) {
            keys = press_first_keys(box);
            // When the keys answered nothing the box is still open. Destroying it ends the case's
            // wait, or closes the box when there is no wait, so wait_no_dialog can succeed.
            if (keys.still_open)
                gtk_widget_destroy(box);
        });
        c.open();
        ASSERT_TRUE(wait_no_dialog());
        // No focus widget, still open after Return and Space, and Tab reaching exactly the box's
        // buttons in their order.
        EXPECT_EQ(keys, (first_keys { "", true, c.buttons }));
    }
}

TEST(RenameButton, RelabelsOnlyAButtonWhoseChildIsALabel)
{
    GtkWidget* labelled = gtk_button_new_with_label("OK");
    // The Latin-1 \xfc turns up on the label as its UTF-8 form.
    rename_button(labelled, "Speichern \xfc");
    EXPECT_STREQ(
        gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(labelled)))), "Speichern \xc3\xbc");

    GtkWidget* framed = gtk_button_new();
    GtkWidget* image = gtk_image_new();
    gtk_container_add(GTK_CONTAINER(framed), image);
    rename_button(framed, "x");
    // A button whose child is not a label keeps that child. A button with no child gets none.
    EXPECT_EQ(gtk_bin_get_child(GTK_BIN(framed)), image);

    GtkWidget* empty = gtk_button_new();
    rename_button(empty, "x");
    EXPECT_EQ(gtk_bin_get_child(GTK_BIN(empty)), nullptr);

    // None of the buttons was put in a container, so each floating reference is sunk and then
    // dropped to free it.
    for (GtkWidget* button : { labelled, framed, empty })
        g_object_unref(g_object_ref_sink(button));
}
