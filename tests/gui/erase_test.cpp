// The Erase command: its confirmation, its dialog that cannot be closed, and its end.

#include <gtest/gtest.h>

#include "app/state.h"
#include "tests/gui/pen_commands_support.h"
#include "ui/erase.h"

namespace {

// Uses PenCommandTest unchanged, with its scripted boxes and its pen.
class Erase : public PenCommandTest { };

} // namespace

TEST_F(Erase, DeclinedOrClosedConfirmationSendsNothing)
{
    for (const char* answer : { "No", "" }) {
        SCOPED_TRACE(answer);
        // One scripted answer per pass: No, then an empty answer.
        boxes.script({ answer });
        ClearFlash();
        // Without a Yes, no command dialog opens.
        EXPECT_EQ(command_dialog(), nullptr);
        ASSERT_EQ(boxes.seen().size(), 1u);
        const seen_box& question = boxes.seen()[0];
        EXPECT_EQ(question.title, "Caution!");
        EXPECT_EQ(question.labels, (strings { utf8(tclear_s1) }));
        EXPECT_EQ(question.buttons, (strings { "Yes", "No" }));
    }
    // Checked after both passes: the pen received no bytes and counted no erase.
    EXPECT_TRUE(pen.received().empty());
    EXPECT_EQ(pen.erases(), 0);
}

TEST_F(Erase, KeysPressedAsTheQuestionOpensEraseNothing)
{
    first_keys keys;
    boxes.before_answer([&keys](GtkWidget* box) { keys = press_first_keys(box); });
    boxes.script({ "No" });
    ClearFlash();
    // Return and Space answer nothing while the question opens, so the scripted No alone decides.
    EXPECT_EQ(keys, (first_keys { "", true, { "Yes", "No" } }));
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(pen.erases(), 0);
    EXPECT_TRUE(pen.received().empty());
}

TEST_F(Erase, SuccessClosesSilentlyAndLeavesTheTextAlone)
{
    hold_text("kept\n", 1);
    // The delayed erase keeps the command dialog up long enough to inspect it and try to close it.
    pen.set_erase_delay(1.0);
    boxes.script({ "Yes" });
    ClearFlash();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog_labels(dialog), (strings { "Data are being deleted..." }));
    EXPECT_TRUE(dialog_buttons(dialog).empty());
    EXPECT_EQ(gtk_grab_get_current(), dialog);
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(root.main_window));

    // Neither the window manager's close of the dialog nor of the main window ends it.
    widget_watch watch(dialog);
    // widget_watch sets its pointer to null if the dialog is destroyed, so a non-null pointer
    // shows that the close was refused.
    close_now(dialog);
    EXPECT_NE(watch.widget, nullptr);
    EXPECT_TRUE(main_window_survives_close());
    EXPECT_NE(watch.widget, nullptr);

    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(pen.erases(), 1);
    // The erase leaves the text buffer, its unsaved flag and the view as they were.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(root.text)), "kept\n");
    EXPECT_EQ(root.unsaved, 1);
    EXPECT_EQ(view_text(), "kept\n");
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

TEST_F(Erase, SilentPenKeepsTheDialogUpForTheWholeWaitThenSaysSo)
{
    vpen::Faults faults;
    faults.silent_commands = { 0x07 };
    pen.set_faults(faults);
    boxes.script({ "Yes" });
    ClearFlash();
    ASSERT_NE(command_dialog(), nullptr);
    gint64 started = g_get_monotonic_time();
    gint64 message_at = 0;
    bool dialog_beneath = false;
    boxes.before_answer([&](GtkWidget*) {
        message_at = g_get_monotonic_time();
        dialog_beneath = command_dialog() != nullptr;
    });
    // The longer timeout covers the full wait for the silent pen. The message must come at least
    // nine seconds after the start, with the command dialog still open beneath it.
    ASSERT_TRUE(wait_finished(60000));
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[1].labels, response_lines(-1));
    EXPECT_TRUE(dialog_beneath);
    EXPECT_GE(message_at - started, 9 * G_USEC_PER_SEC);
}

TEST_F(Erase, DeviceThatDoesNotOpenIsReported)
{
    set_device("/nonexistent/qx-serial");
    boxes.script({ "Yes" });
    ClearFlash();
    ASSERT_TRUE(wait_finished());
    ASSERT_EQ(boxes.seen().size(), 2u);
    // The second box reports the -2 result. No command dialog is left afterwards.
    EXPECT_EQ(boxes.seen()[1].labels, response_lines(-2));
    EXPECT_EQ(command_dialog(), nullptr);
}
