// The pen configuration dialog: what it shows of the pen's settings, and what OK, the
// window manager's close and Cancel send back.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/latin1.h"
#include "app/state.h"
#include "tests/gui/pen_commands_support.h"
#include "ui/qx_config.h"

namespace {

using settings = std::array<unsigned char, 8>; // mode, menu, text, target, free, battery,
                                               // firmware major, firmware minor
using written = std::array<unsigned char, 4>; // mode, menu, text, target

// Adds nothing to PenCommandTest, so each test starts from its fresh root, virtual pen and box
// answerer.
class QxConfig : public PenCommandTest { };

// One setting line of the dialog; value stays null when the line has no child besides its label.
struct row {
    std::string label;
    GtkWidget* value;
};

// The setting rows, top to bottom: each a label and its value widget.
std::vector<row> rows_of(GtkWidget* dialog)
{
    // Walks the content area's direct children and keeps only plain boxes, skipping the button box
    // that holds OK and Cancel, so the result is the setting rows from top to bottom.
    std::vector<row> rows;
    GList* children = gtk_container_get_children(
        GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))));
    for (GList* child = children; child; child = child->next) {
        if (!GTK_IS_BOX(child->data) || GTK_IS_BUTTON_BOX(child->data))
            continue;
        // Inside a row the last label gives the text and the last other child gives the value; a
        // box without a label is dropped below.
        row r { "", nullptr };
        GList* parts = gtk_container_get_children(GTK_CONTAINER(child->data));
        for (GList* part = parts; part; part = part->next)
            if (GTK_IS_LABEL(part->data))
                r.label = gtk_label_get_text(GTK_LABEL(part->data));
            else
                r.value = GTK_WIDGET(part->data);
        // The lists returned by gtk_container_get_children belong to the caller but the widgets in
        // them do not, so only the lists are freed.
        g_list_free(parts);
        if (!r.label.empty())
            rows.push_back(r);
    }
    g_list_free(children);
    return rows;
}

strings labels_of(const std::vector<row>& rows)
{
    strings labels;
    for (const row& r : rows)
        labels.push_back(r.label);
    return labels;
}

// Compares against the label's text in the current language, so lookups keep working after the
// interface language changes; returns null when no row matches, which the callers' type checks
// then catch.
GtkWidget* value_of(GtkWidget* dialog, message_table& label)
{
    for (const row& r : rows_of(dialog))
        if (r.label == utf8(label))
            return r.value;
    return nullptr;
}

// Picks the entry whose text (UTF-8) is given, as a user would in the list.
void pick(GtkWidget* combo, const std::string& text)
{
    // Steps the active index through the model's top-level entries and stops at the first whose
    // shown text matches, leaving that entry active; with no match the combo ends on its last
    // entry and the test fails.
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    int count = gtk_tree_model_iter_n_children(model, nullptr);
    for (int i = 0; i < count; ++i) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), i);
        if (combo_shown(combo) == text)
            return;
    }
    ADD_FAILURE() << "no entry " << text;
}

void press(GtkWidget* dialog, const char* label)
{
    // Emits clicked on the button found by its label, so the dialog's response runs within this
    // call, as the checks right after a press rely on.
    gtk_button_clicked(GTK_BUTTON(find_button(dialog, label)));
}

} // namespace

TEST_F(QxConfig, PenWithoutTranslationShowsFiveRowsAndGetsItsOwnModeAndTargetBack)
{
    // Settings follow the settings alias: mode 2, menu 2, text 1, target 3, 25 free, battery 2,
    // firmware 1 and minor byte 0x07, shown below as 1.07; in these tests a minor byte without its
    // top bit goes with the five-row dialog.
    pen.set_settings({ 2, 2, 1, 3, 25, 2, 1, 0x07 });
    ConfigureQX();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "QX Configuration");
    // The dialog is modal over the main window: it holds the grab and is transient for it.
    EXPECT_EQ(gtk_grab_get_current(), dialog);
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(root.main_window));
    EXPECT_EQ(labels_of(rows_of(dialog)),
        (strings {
            "Firmware version", "Memory used", "Battery", "Menu language", "Text language" }));
    EXPECT_EQ(dialog_buttons(dialog), (strings { "OK", "Cancel" }));
    GtkWidget* version = value_of(dialog, tqxconfigver);
    ASSERT_TRUE(GTK_IS_ENTRY(version));
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(version)), "1.07");
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(version)));
    // Menu language 2 shows the French name in UTF-8, and text language 1 shows English.
    EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigmenulang)),
        "Fran\xc3\xa7"
        "ais");
    EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigtextlang)), "English");
    // The main window refuses the window manager's close while this dialog is open.
    EXPECT_TRUE(main_window_survives_close());

    // OK closes the dialog within the click and writes once; mode 2 and target 3, which have no
    // row here, go back as they were read.
    press(dialog, "OK");
    EXPECT_EQ(command_dialog(), nullptr);
    EXPECT_EQ(pen.settings_writes(), 1);
    EXPECT_EQ(pen.written_settings(), (written { 2, 2, 1, 3 }));
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

TEST_F(QxConfig, TranslatingPenShowsSevenRowsAndOkWritesTheChoices)
{
    // Each case opens the dialog anew on a pen with minor byte 0x8A, shown as 3.10, and picks
    // Italiano as menu language, which is written as 4.
    struct {
        unsigned char mode;
        std::string shown;
        const char* picked_mode; // null: left as shown
        written expected;
    } cases[] = {
        { 0, "Read text", nullptr, { 0, 4, 0, 2 } },
        { 1, "Translate", nullptr, { 1, 4, 0, 2 } },
        { 2, "Translate", nullptr, { 1, 4, 0, 2 } },
        { 1, "Translate", "Read text", { 0, 4, 0, 2 } },
        { 0, "Read text", "Translate", { 1, 4, 0, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown + " " + std::to_string(c.mode));
        // Any mode other than 0 shows as Translate and OK then writes 1, as mode 2 does in the
        // third case; a mode picked in the dialog replaces the one read.
        pen.set_settings({ c.mode, 1, 0, 2, 50, 3, 3, 0x8A });
        ConfigureQX();
        GtkWidget* dialog = command_dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(labels_of(rows_of(dialog)),
            (strings { "Firmware version", "Memory used", "Battery", "Menu language",
                "Text language", "Target language", "Mode" }));
        EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(value_of(dialog, tqxconfigver))), "3.10");
        EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigmode)), c.shown);
        // Target language 2 appears as the French name; text 0 and target 2 go back unchanged.
        EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigtargetlang)),
            "Fran\xc3\xa7"
            "ais");
        pick(value_of(dialog, tqxconfigmenulang), "Italiano");
        if (c.picked_mode)
            pick(value_of(dialog, tqxconfigmode), c.picked_mode);
        press(dialog, "OK");
        EXPECT_EQ(command_dialog(), nullptr);
        EXPECT_EQ(pen.written_settings(), c.expected);
    }
}

TEST_F(QxConfig, MemoryBarShowsTheMemoryInUseAndBatteryFillsItsBlocks)
{
    // Memory shows the share in use, so 25 free becomes 0.75 and "75 %", and 250 free is held at
    // "0 %"; battery 7 stops at the bar's maximum of 3.
    struct {
        unsigned char memory_free;
        double fraction;
        const char* text;
        unsigned char battery;
        double level;
    } cases[] = {
        { 0, 1.0, "100 %", 0, 0 },
        { 100, 0.0, "0 %", 1, 1 },
        { 25, 0.75, "75 %", 2, 2 },
        { 33, 0.67, "67 %", 3, 3 },
        { 250, 0.0, "0 %", 7, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pen.set_settings({ 0, 0, 0, 0, c.memory_free, c.battery, 1, 0 });
        ConfigureQX();
        GtkWidget* dialog = command_dialog();
        ASSERT_NE(dialog, nullptr);
        GtkWidget* memory = value_of(dialog, tqxconfigmem);
        ASSERT_TRUE(GTK_IS_PROGRESS_BAR(memory));
        // Half a hundredth of tolerance lets the fraction differ from the case's two-place value,
        // as for 33 free against 0.67.
        EXPECT_NEAR(
            gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(memory)), c.fraction, 1e-9 + 0.005);
        EXPECT_STREQ(gtk_progress_bar_get_text(GTK_PROGRESS_BAR(memory)), c.text);
        EXPECT_TRUE(gtk_progress_bar_get_show_text(GTK_PROGRESS_BAR(memory)));
        GtkWidget* battery = value_of(dialog, tqxconfigbatt);
        ASSERT_TRUE(GTK_IS_LEVEL_BAR(battery));
        GtkLevelBar* level = GTK_LEVEL_BAR(battery);
        // The battery is a discrete bar from 0 to 3, so it shows as whole blocks.
        EXPECT_EQ(gtk_level_bar_get_mode(level), GTK_LEVEL_BAR_MODE_DISCRETE);
        EXPECT_EQ(gtk_level_bar_get_min_value(level), 0);
        EXPECT_EQ(gtk_level_bar_get_max_value(level), 3);
        EXPECT_EQ(gtk_level_bar_get_value(level), c.level);
        double offset;
        // None of the three named offsets may be set on the bar.
        for (const char* name :
            { GTK_LEVEL_BAR_OFFSET_LOW, GTK_LEVEL_BAR_OFFSET_HIGH, GTK_LEVEL_BAR_OFFSET_FULL })
            EXPECT_FALSE(gtk_level_bar_get_offset_value(level, name, &offset)) << name;
        // Cancel closes the dialog, so the next case can open its own.
        press(dialog, "Cancel");
    }
}

TEST_F(QxConfig, LanguageBeyondTheFiveNamesSelectsNothingAndIsKeptUnlessPicked)
{
    // Menu 7, text 5 and target 9 lie beyond the listed names, so all three combos show nothing;
    // minor byte 0x83 reads as 2.03.
    pen.set_settings({ 0, 7, 5, 9, 50, 1, 2, 0x83 });
    ConfigureQX();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigmenulang)), "");
    EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigtextlang)), "");
    EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigtargetlang)), "");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(value_of(dialog, tqxconfigver))), "2.03");
    // Only the picked text language changes: Deutsch writes 0, while menu 7 and target 9 go back
    // as read.
    pick(value_of(dialog, tqxconfigtextlang), "Deutsch");
    press(dialog, "OK");
    EXPECT_EQ(command_dialog(), nullptr);
    EXPECT_EQ(pen.written_settings(), (written { 0, 7, 0, 9 }));
}

TEST_F(QxConfig, FailedReadShowsItsMessageAndNoDialog)
{
    // Each case makes reading the settings fail in its own way and expects exactly one message
    // box, the one for its result code.
    struct {
        const char* name;
        int code;
    } cases[] = {
        { "device does not open", -2 },
        { "pen switched off", -3 },
        { "settings reply cut short", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vpen::Faults faults;
        // Later cases point the device back at the pen after the first case set a path that cannot
        // open.
        set_device(c.code == -2 ? "/nonexistent/qx-serial" : pen.device().c_str());
        faults.silent = c.code == -3;
        if (c.code == -1)
            faults.settings_reply_length = 5;
        // A fresh Faults each pass, so the fault of one case does not carry into the next.
        pen.set_faults(faults);
        ConfigureQX();
        EXPECT_EQ(command_dialog(), nullptr);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].labels, response_lines(c.code));
        // The next pass again expects exactly one seen box, so rescripting here is what empties
        // the record.
        boxes.script({});
    }
}

TEST_F(QxConfig, FailedWriteKeepsTheDialogWithTheChoicesForAnotherTry)
{
    struct {
        const char* name;
        bool by_close; // the window manager's close applies like OK
    } cases[] = { { "OK", false }, { "window close", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vpen::Faults faults;
        // Faults are cleared first, so the previous pass's silent pen does not break the read that
        // opens the dialog.
        pen.set_faults(faults);
        pen.set_settings({ 0, 1, 1, 1, 50, 1, 1, 0x80 });
        ConfigureQX();
        GtkWidget* dialog = command_dialog();
        ASSERT_NE(dialog, nullptr);
        // Italiano as text language is the choice that must survive the failed write; it is
        // written as 4 at the end.
        pick(value_of(dialog, tqxconfigtextlang), "Italiano");
        // Write count before the attempts; only the later successful OK or close may add one.
        int writes = pen.settings_writes();
        faults.silent = true; // the pen unplugged since the dialog opened
        pen.set_faults(faults);
        boxes.script({});
        if (c.by_close) {
            gtk_window_close(GTK_WINDOW(dialog));
            // The close goes through the event loop, so the test waits until the error box has
            // been answered and only the configuration dialog is left open.
            ASSERT_TRUE(
                run_until([this] { return !boxes.seen().empty() && open_dialogs().size() == 1; }));
        } else {
            press(dialog, "OK");
        }
        // The failed write shows the -3 message, and the dialog stays with its grab and the picked
        // language for another try.
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].labels, response_lines(-3));
        EXPECT_EQ(command_dialog(), dialog);
        EXPECT_EQ(gtk_grab_get_current(), dialog);
        EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigtextlang)), "Italiano");

        // With the pen answering again, the same action now writes and closes the dialog.
        pen.set_faults(vpen::Faults {});
        if (c.by_close)
            gtk_window_close(GTK_WINDOW(dialog));
        else
            press(dialog, "OK");
        ASSERT_TRUE(run_until([] { return command_dialog() == nullptr; }));
        EXPECT_EQ(pen.settings_writes(), writes + 1);
        // Text language 4 is the Italiano picked before the failure; the other values are as read.
        EXPECT_EQ(pen.written_settings(), (written { 0, 1, 4, 1 }));
    }
}

TEST_F(QxConfig, OpensWithoutFocusAndTabReachesTheButtons)
{
    pen.set_settings({ 0, 1, 1, 1, 50, 1, 1, 0x80 });
    ConfigureQX();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    // Keys pressed first must reach no button that writes, so the pen still has no settings write
    // afterwards.
    ASSERT_EQ(press_first_keys(dialog), (first_keys { "", true, { "OK", "Cancel" } }));
    EXPECT_EQ(pen.settings_writes(), 0);
    press(dialog, "Cancel");
}

TEST_F(QxConfig, VersionEntryAndBarsAreAsWideAsAskedAndCombosKeepTheirNaturalWidth)
{
    pen.set_settings({ 0, 1, 1, 1, 25, 2, 1, 0x07 });
    ConfigureQX();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    GtkWidget* version = value_of(dialog, tqxconfigver);
    // Waits for the dialog's first size allocation, since widths read before it are not yet the
    // real ones.
    ASSERT_TRUE(run_until([version] { return gtk_widget_get_allocated_width(version) > 1; }));
    // The version entry and both bars each get the 140 pixels they ask for.
    for (message_table* label : { &tqxconfigver, &tqxconfigmem, &tqxconfigbatt })
        EXPECT_EQ(gtk_widget_get_allocated_width(value_of(dialog, *label)), 140) << utf8(*label);
    // The combos are not stretched: each is allocated exactly its natural width.
    for (message_table* label : { &tqxconfigmenulang, &tqxconfigtextlang }) {
        GtkWidget* combo = value_of(dialog, *label);
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_width(combo, &minimum, &natural);
        EXPECT_EQ(gtk_widget_get_allocated_width(combo), natural) << utf8(*label);
    }
    press(dialog, "Cancel");
}

// The write would happen inside the handler, so nothing can reach the pen afterwards.
TEST_F(QxConfig, CancelAndEscapeWriteNothing)
{
    for (bool by_escape : { false, true }) {
        SCOPED_TRACE(by_escape ? "Escape" : "Cancel");
        // Each pass picks new values before leaving, so any write or change of root would show in
        // the checks below.
        pen.set_settings({ 0, 1, 1, 1, 50, 1, 1, 0x80 });
        ConfigureQX();
        GtkWidget* dialog = command_dialog();
        ASSERT_NE(dialog, nullptr);
        pick(value_of(dialog, tqxconfigmenulang), "Italiano");
        pick(value_of(dialog, tqxconfigmode), "Translate");
        if (by_escape)
            send_key(dialog, GDK_KEY_Escape, GdkModifierType(0));
        else
            press(dialog, "Cancel");
        // Escape is delivered through the event loop, so the test waits until no dialog is open.
        ASSERT_TRUE(run_until([] { return open_dialogs().empty(); }));
        EXPECT_EQ(pen.settings_writes(), 0);
        // root keeps menu language 1 and mode 0 as read, not the picked Italiano and Translate.
        EXPECT_EQ(root.menu_language, 1);
        EXPECT_EQ(root.mode, 0);
        EXPECT_EQ(gtk_grab_get_current(), nullptr);
    }
}

TEST_F(QxConfig, TextsFollowTheInterfaceLanguageButLanguageNamesDoNot)
{
    // Language 0 switches the interface texts; the expected strings come from the message tables
    // rather than literals.
    root.language = 0;
    pen.set_settings({ 1, 2, 0, 4, 50, 1, 1, 0x80 });
    ConfigureQX();
    GtkWidget* dialog = command_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(dialog)), utf8(tqxconfig));
    strings labels = labels_of(rows_of(dialog));
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0], utf8(tqxconfigver));
    EXPECT_EQ(labels[6], utf8(tqxconfigmode));
    // Mode 1 shows the translated name for Translate, while the language names stay in their own
    // language.
    EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigmode)), utf8(tqxconfigmodetrans));
    EXPECT_EQ(combo_shown(value_of(dialog, tqxconfigmenulang)),
        "Fran\xc3\xa7"
        "ais");
    EXPECT_EQ(dialog_buttons(dialog), (strings { utf8(tOK), utf8(tCancel) }));
    // OK is found by its translated label; nothing was picked, so the settings go back as read.
    press(dialog, utf8(tOK).c_str());
    EXPECT_EQ(pen.written_settings(), (written { 1, 2, 0, 4 }));
}
