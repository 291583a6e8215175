// Shared frame of the pen command tests: a fresh root with its main window, a virtual
// pen as the serial device, and an answerer for the message and question boxes that the
// commands open while they wait.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "tests/gui/gui_support.h"
#include "tests/vpen/vpen.h"

using strings = std::vector<std::string>;

// A message table's text in the current language, as the toolkit shows it.
std::string utf8(message_table& table);

// The lines a result code's message box shows.
strings response_lines(int code);

// Puts text into the text buffer, as a finished earlier run would have, and shows it.
void hold_text(const std::string& text, int unsaved);

// A box as it was seen while its caller waited.
struct seen_box {
    std::string title;
    strings labels;
    strings buttons;
    bool holds_grab = false;
    bool over_main_window = false;
    strings labels_beneath; // of the dialog opened just before it, if any
};

// Answers every message or question box that opens, in order, from a script: each entry
// is the label of the button to press, or "" for the window manager's close. Boxes past
// the script's end are answered "OK". The commands' own dialogs are left alone.
class BoxAnswerer {
public:
    BoxAnswerer();
    ~BoxAnswerer();
    void script(strings answers);
    // Runs before each box is answered, while it waits; a box the hook closes counts as
    // answered.
    void before_answer(std::function<void(GtkWidget*)> hook);
    const std::vector<seen_box>& seen() const;

private:
    static gboolean tick(gpointer data);
    strings answers_;
    std::function<void(GtkWidget*)> hook_;
    std::vector<seen_box> seen_;
    guint source_ = 0;
};

// True for the progress, configuration and Save dialogs, which are no boxes.
bool is_command_dialog(GtkWidget* dialog);

// The open progress, configuration or Save dialog, or null.
GtkWidget* command_dialog();

// Closes the main window as the window manager would; true when it is still there.
bool main_window_survives_close();

class PenCommandTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits (bounded) until the command's dialog has gone and no box is left.
    bool wait_finished(int timeout_ms = 30000);

    vpen::VirtualPen pen;
    BoxAnswerer boxes;
};
