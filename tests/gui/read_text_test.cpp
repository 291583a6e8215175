// The Read Text command: its questions, its progress dialog, its end in every outcome,
// and the windows that cannot close while the worker runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/latin1.h"
#include "app/state.h"
#include "link/line.h"
#include "link/transfer.h"
#include "tests/gui/pen_commands_support.h"
#include "ui/read_text.h"

namespace {

// Adds nothing to PenCommandTest, so each test starts from its fresh root, virtual pen and box
// answerer.
class ReadText : public PenCommandTest { };

// Scans of plain text; the buffer holds them back to back.
std::vector<vpen::Scan> scans_of(const strings& texts)
{
    // One scan per text, in the given order, which is the order the buffer is expected to receive
    // them in.
    std::vector<vpen::Scan> scans;
    for (const std::string& text : texts)
        scans.push_back(vpen::make_scan(text));
    return scans;
}

std::string joined(const strings& texts)
{
    // Plain concatenation with no separator, since the buffer holds the scans back to back.
    std::string all;
    for (const std::string& text : texts)
        all += text;
    return all;
}

// Every text the counts line shows, from its first on.
struct counts_log {
    // Starts with the text found at watch time, then gains one entry per change of the label.
    strings texts;
    // Handler for notify::label; data is the counts_log itself, so the log must stay alive while
    // the label can still change.
    static void changed(GObject* label, GParamSpec*, gpointer data)
    {
        static_cast<counts_log*>(data)->texts.push_back(gtk_label_get_text(GTK_LABEL(label)));
    }
    void watch(GtkWidget* dialog)
    {
        // The progress dialog must show exactly two labels, the explanation and the counts line;
        // the second is recorded at once because the notify reports only later changes.
        strings labels = dialog_labels(dialog);
        ASSERT_EQ(labels.size(), 2u);
        texts.push_back(labels[1]);
        // The label widget is found by its current text; a failed ASSERT here returns from watch
        // only, though the failure still counts against the test.
        GtkWidget* label = find_widget(dialog, [&labels](GtkWidget* widget) {
            return GTK_IS_LABEL(widget) && labels[1] == gtk_label_get_text(GTK_LABEL(widget));
        });
        ASSERT_NE(label, nullptr);
        g_signal_connect(label, "notify::label", G_CALLBACK(changed), this);
    }
};

// Number of occurrences of one byte value; the stop test compares one byte's count with the number
// of stored scans.
int count_of(const std::vector<unsigned char>& bytes, unsigned char byte)
{
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), byte));
}

} // namespace

TEST_F(ReadText, IntoAnEmptyBufferAsksNothingAndShowsTheWholeText)
{
    // Latin-1 texts: root.text holds the raw bytes and the view their UTF-8 form; the counts line
    // counts bytes, 12 + 12 + 4 = 28, so it ends at "28 Characters / 3 Scans".
    strings texts = { "Erste Zeile\n",
        "zweite \xfc"
        "ber\n",
        "drei" };
    pen.set_scans(scans_of(texts));
    TransferQX_PC();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    // With an empty buffer no question is asked and the dialog opens at once, with only a Cancel
    // button.
    EXPECT_EQ(dialog_labels(dialog), (strings { utf8(tqxtransexpl), "0 Characters / 0 Scans" }));
    EXPECT_EQ(dialog_buttons(dialog), (strings { "Cancel" }));
    EXPECT_EQ(gtk_grab_get_current(), dialog);
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(root.main_window));
    // Watched before waiting, so every count the line shows from here on is logged.
    counts_log counts;
    counts.watch(dialog);

    ASSERT_TRUE(wait_finished());
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(root.text)), joined(texts));
    EXPECT_EQ(view_text(), latin1_to_utf8(joined(texts)));
    // New text leaves the buffer unsaved, and the grab is released once the run ends.
    EXPECT_EQ(root.unsaved, 1);
    EXPECT_EQ(counts.texts.back(), std::to_string(joined(texts).size()) + " Characters / 3 Scans");
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

TEST_F(ReadText, KeysPressedAsTheProgressDialogOpensDoNotStopIt)
{
    // Paced at 1200 baud the run lasts a few seconds, while the keys are pressed.
    root.speed = 1200;
    pen.set_pacing(true);
    strings texts(6, std::string(30, 'k'));
    pen.set_scans(scans_of(texts));
    TransferQX_PC();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    // The first keys reach no Cancel: qxinterface_break stays 0 and every scan arrives.
    EXPECT_EQ(press_first_keys(dialog), (first_keys { "", true, { "Cancel" } }));
    EXPECT_EQ(qxinterface_break, 0);
    ASSERT_TRUE(wait_finished());
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(view_text(), joined(texts));
}

TEST_F(ReadText, AttachOrOverwriteDecidesWhatTheBufferHolds)
{
    // Each case holds "old\n" with the given unsaved flag and answers the questions in order; ""
    // is the window manager's close.
    struct {
        const char* name;
        int unsaved;
        strings answers;
        bool runs;
        std::string text; // the buffer afterwards
    } cases[] = {
        { "attach", 1, { "Attach" }, true, "old\nnew" },
        { "overwrite saved text", 0, { "Overwrite" }, true, "new" },
        { "overwrite unsaved text, yes", 1, { "Overwrite", "Yes" }, true, "new" },
        { "overwrite unsaved text, no", 1, { "Overwrite", "No" }, false, "old\n" },
        { "first question closed, saved text", 0, { "" }, true, "new" },
        { "both questions closed", 1, { "", "" }, false, "old\n" },
    };
    // Closing the first question counts as Overwrite, as the fifth case shows; with unsaved text,
    // No or a closed Caution! question leaves buffer and flag untouched and sends nothing to the
    // pen.
    pen.set_scans(scans_of({ "new" }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hold_text("old\n", c.unsaved);
        // Bytes the pen had received before; more afterwards shows that the run talked to the pen.
        size_t bytes_before = pen.received().size();
        boxes.script(c.answers);
        TransferQX_PC();
        if (c.runs) {
            GtkWidget* dialog = command_dialog();
            ASSERT_NE(dialog, nullptr);
            // The counts line counts this run only; the view keeps the old text meanwhile.
            EXPECT_EQ(dialog_labels(dialog)[1], "0 Characters / 0 Scans");
            EXPECT_EQ(view_text(), "old\n");
        } else {
            EXPECT_EQ(command_dialog(), nullptr);
        }
        ASSERT_TRUE(wait_finished());
        // One box per scripted answer: the Caution! question comes only after Overwrite on unsaved
        // text.
        ASSERT_EQ(boxes.seen().size(), c.answers.size());
        EXPECT_EQ(boxes.seen()[0].labels, (strings { utf8(tappend1), utf8(tappend2) }));
        EXPECT_EQ(boxes.seen()[0].buttons, (strings { "Attach", "Overwrite" }));
        EXPECT_EQ(boxes.seen()[0].title, "");
        if (c.answers.size() > 1) {
            EXPECT_EQ(boxes.seen()[1].title, "Caution!");
            EXPECT_EQ(
                boxes.seen()[1].labels, (strings { "Data not yet saved!", "Overwrite anyway?" }));
        }
        EXPECT_EQ(std::string(reinterpret_cast<char*>(root.text)), c.text);
        EXPECT_EQ(view_text(), c.text);
        // A run always leaves the buffer unsaved; a refused one keeps the flag it held.
        EXPECT_EQ(root.unsaved, c.runs ? 1 : c.unsaved);
        EXPECT_EQ(pen.received().size() > bytes_before, c.runs);
    }
}

TEST_F(ReadText, CountsLineFollowsTheCharactersOfThisRunOnly)
{
    // Paced at 1200 baud each packet takes a few ticks, so the line changes on the way.
    root.speed = 1200;
    pen.set_pacing(true);
    strings texts(6, std::string(30, 'x'));
    pen.set_scans(scans_of(texts));
    // Ten characters held and attached to; the counts line leaves them out, so it ends at 6 × 30 =
    // 180.
    hold_text("held text\n", 0);
    boxes.script({ "Attach" });
    TransferQX_PC();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    counts_log counts;
    counts.watch(dialog);
    ASSERT_TRUE(wait_finished());

    // More than two entries means the line changed at least once between its first and its last
    // text.
    ASSERT_GT(counts.texts.size(), 2u);
    EXPECT_EQ(counts.texts.front(), "0 Characters / 0 Scans");
    EXPECT_EQ(counts.texts.back(), "180 Characters / 6 Scans");
    int previous = 0;
    // Every logged text must parse, never decrease and be a multiple of 30, so the line only ever
    // shows whole scans' characters.
    for (const std::string& text : counts.texts) {
        int characters = 0, scans = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "%d Characters / %d Scans", &characters, &scans), 2)
            << text;
        EXPECT_GE(characters, previous) << text;
        EXPECT_EQ(characters % 30, 0) << text;
        previous = characters;
    }
    EXPECT_EQ(view_text(), "held text\n" + joined(texts));
}

TEST_F(ReadText, CountsLineSpeaksTheCurrentLanguage)
{
    root.language = 0;
    // Language 0 with no scans: the line is built from the tBytes and tScans messages and
    // converted from Latin-1 like every shown text.
    pen.set_scans({});
    TransferQX_PC();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog_labels(dialog)[1],
        latin1_to_utf8(std::string("0 ") + msg(tBytes) + " / 0 " + msg(tScans)));
    EXPECT_EQ(dialog_buttons(dialog), (strings { utf8(tCancel) }));
    ASSERT_TRUE(wait_finished());
}

TEST_F(ReadText, StopWhilePacketsFlowKeepsWhatWasStoredAndSaysSo)
{
    struct {
        const char* name;
        bool by_close; // the window manager's close instead of Cancel
    } cases[] = { { "Cancel", false }, { "window close", true } };
    // Twenty paced scans of 40 characters give the test time to stop partway.
    root.speed = 1200;
    pen.set_pacing(true);
    strings texts(20, std::string(40, 'y'));
    pen.set_scans(scans_of(texts));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty saved buffer, so no question comes before the run.
        hold_text("", 0);
        size_t bytes_before = pen.received().size();
        TransferQX_PC();
        GtkWidget* dialog = command_dialog();
        ASSERT_NE(dialog, nullptr);
        // Stops only after at least two scans are stored, waiting up to 20 seconds.
        ASSERT_TRUE(run_until([] { return root.scans >= 2; }, 20000));
        if (c.by_close) {
            gtk_window_close(GTK_WINDOW(dialog));
            // The close reaches the dialog through the event loop, so the test waits until it has
            // set qxinterface_break; Cancel is clicked directly.
            ASSERT_TRUE(run_until([] { return qxinterface_break == 1; }));
        } else {
            gtk_button_clicked(GTK_BUTTON(find_button(dialog, "Cancel")));
        }
        // Labels at the moment of the stop, compared below with those the stop message saw beneath
        // it.
        strings counts_at_stop = dialog_labels(dialog);
        // The dialog stays until the worker has ended: the stop message opens over it.
        EXPECT_EQ(command_dialog(), dialog);

        ASSERT_TRUE(wait_finished());
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].labels, response_lines(2));
        // The bar and the counts line stood still from the stop on.
        EXPECT_EQ(boxes.seen()[0].labels_beneath, counts_at_stop);
        // The bytes received since this run began hold 0x05 once per stored scan, the packet after
        // them went out at least once, and the buffer holds 40 characters per stored scan.
        int stored = root.scans;
        EXPECT_LT(stored, 20);
        // The packet read in the stopping pass was neither acknowledged nor stored.
        std::vector<unsigned char> received = pen.received();
        received.erase(received.begin(), received.begin() + bytes_before);
        EXPECT_EQ(count_of(received, 0x05), stored);
        EXPECT_GE(pen.sendings(stored), 1);
        EXPECT_EQ(root.length, 40 * stored);
        EXPECT_EQ(view_text(), std::string(40 * stored, 'y'));
        // Resets the answerer's record and refills the pen's scans for the next way of stopping.
        boxes.script({});
        pen.set_scans(scans_of(texts));
    }
}

TEST_F(ReadText, NoNewCharacterGivesTheNoDataNotice)
{
    struct {
        const char* name;
        std::vector<vpen::Scan> scans;
    } cases[] = {
        { "no scans", {} },
        { "only empty scans", { vpen::Scan {}, vpen::Scan {} } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither case yields a character: the notice follows the Overwrite answer, the counts
        // line never changes, empty scans still count in root.scans, and the overwritten buffer
        // ends empty.
        pen.set_scans(c.scans);
        hold_text("old", 0);
        boxes.script({ "Overwrite" });
        TransferQX_PC();
        GtkWidget* dialog = command_dialog();
        ASSERT_NE(dialog, nullptr);
        counts_log counts;
        counts.watch(dialog);
        ASSERT_TRUE(wait_finished());
        ASSERT_EQ(boxes.seen().size(), 2u);
        EXPECT_EQ(boxes.seen()[1].labels, (strings { utf8(t_nodata) }));
        EXPECT_EQ(counts.texts, (strings { "0 Characters / 0 Scans" }));
        EXPECT_EQ(root.scans, static_cast<int>(c.scans.size()));
        EXPECT_EQ(view_text(), "");
    }
}

namespace {

// Set as link_realloc, it returns null for every request, so growing the text buffer fails.
void* failing_realloc(void*, size_t)
{
    return nullptr;
}

} // namespace

TEST_F(ReadText, EachFailureShowsItsMessageThenTheBuffer)
{
    // Each case makes one step fail and expects its code's message, with only an OK button and
    // holding the grab, as the last box.
    struct {
        const char* name;
        int code;
        std::string held; // attached to
        std::string text; // the buffer afterwards
    } cases[] = {
        { "device does not open", -2, "", "" },
        { "pen does not greet", -3, "", "" },
        { "pen falls silent after the first scan", -1, "", "first" },
        { "buffer cannot grow", -4, std::string(buffer_step - 3, 'h'),
            std::string(buffer_step - 3, 'h') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vpen::Faults faults;
        // Device and reallocation are reset each pass, so the previous case's fault does not carry
        // over.
        set_device(pen.device().c_str());
        link_realloc = g_try_realloc;
        if (c.code == -2)
            set_device("/nonexistent/qx-serial");
        if (c.code == -3)
            faults.silent = true;
        if (c.code == -1)
            faults.silent_after_packet = 0;
        // The held buffer_step - 3 characters plus the five of "first" come to buffer_step + 2, so
        // attaching needs the buffer to grow; the failing call leaves the held text as it was.
        if (c.code == -4)
            link_realloc = failing_realloc;
        pen.set_faults(faults);
        pen.set_scans(scans_of({ "first", "second" }));
        hold_text(c.held, 0);
        // Only a non-empty held text brings the Attach or Overwrite question.
        boxes.script(c.held.empty() ? strings {} : strings { "Attach" });
        TransferQX_PC();
        ASSERT_NE(command_dialog(), nullptr);
        ASSERT_TRUE(wait_finished());
        ASSERT_FALSE(boxes.seen().empty());
        EXPECT_EQ(boxes.seen().back().labels, response_lines(c.code));
        EXPECT_EQ(boxes.seen().back().buttons, (strings { "OK" }));
        EXPECT_TRUE(boxes.seen().back().holds_grab);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(root.text)), c.text);
        EXPECT_EQ(view_text(), c.text);
    }
    // Restores normal reallocation for the tests that follow.
    link_realloc = g_try_realloc;
}

TEST_F(ReadText, MainWindowCannotCloseWhileTheWorkerRunsOrItsMessageWaits)
{
    // A paced run of ten scans keeps the worker busy while the close is tried.
    root.speed = 1200;
    pen.set_pacing(true);
    pen.set_scans(scans_of(strings(10, std::string(40, 'z'))));
    TransferQX_PC();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(run_until([] { return root.scans >= 1; }, 20000));
    // Closing the main window mid-run is refused, and it neither ends the progress dialog nor sets
    // qxinterface_break.
    EXPECT_TRUE(main_window_survives_close());
    EXPECT_EQ(command_dialog(), dialog);
    EXPECT_EQ(qxinterface_break, 0);

    // And while the stop message waits above the progress dialog.
    bool survived_under_box = false;
    // The hook runs while the stop message waits, so the close is tried again from under that box.
    boxes.before_answer(
        [&survived_under_box](GtkWidget*) { survived_under_box = main_window_survives_close(); });
    gtk_button_clicked(GTK_BUTTON(find_button(dialog, "Cancel")));
    ASSERT_TRUE(wait_finished());
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(survived_under_box);
}
