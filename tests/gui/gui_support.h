// Helpers for tests that build the real windows in-process.
//
// Texts given to and returned by these helpers are UTF-8, as the toolkit shows them.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Runs the main context until condition holds or timeout_ms pass; true if it held.
bool run_until(const std::function<bool()>& condition, int timeout_ms = 5000);

// Runs what the main context has ready, until nothing is: the events and idle work that
// earlier calls queued have been handled then.
void run_pending();

// The visible dialogs, oldest first.
std::vector<GtkWidget*> open_dialogs();

// The most recently opened visible dialog, or null.
GtkWidget* newest_dialog();

// Runs the main context until no dialog is visible; true if that happened in time.
bool wait_no_dialog(int timeout_ms = 5000);

// A string the toolkit handed over, as a copy; the string is freed. "" for null.
std::string owned_text(gchar* text);

// The text a GtkComboBoxText shows; "" when nothing is selected.
std::string combo_shown(GtkWidget* combo);

// The main window's text view's whole text.
std::string view_text();

// The first widget at or below widget for which found holds, or null.
GtkWidget* find_widget(GtkWidget* widget, const std::function<bool(GtkWidget*)>& found);

// The first button below widget whose label reads label, or null.
GtkWidget* find_button(GtkWidget* widget, const char* label);

// The texts of the labels in a dialog's content area, in order, button labels left out.
std::vector<std::string> dialog_labels(GtkWidget* dialog);

// The labels of the buttons in a dialog's action area, left to right.
std::vector<std::string> dialog_buttons(GtkWidget* dialog);

// Runs action once from the main loop, as soon as condition holds (checked every 10 ms).
// Use it to answer a box that will wait in its own loop: set it up before the box opens.
void when(std::function<bool()> condition, std::function<void()> action);

// Drops every action of `when` that has not run yet.
void cancel_pending();

// Runs action on the newest dialog once a dialog other than `except` is open.
void on_next_dialog(std::function<void(GtkWidget*)> action, GtkWidget* except = nullptr);

// Clicks the button labelled label in the newest dialog once one (other than except) is open.
void click_in_next_dialog(const char* label, GtkWidget* except = nullptr);

// A fresh root (defaults, empty text) and, with a main window, OpenMainWindow shown and
// mapped. The window is destroyed without ending any main loop by close_test_window.
void fresh_root();
void open_test_window();
void close_test_window();

// Drops pending actions and destroys every visible dialog (the end of a test or case).
void destroy_dialogs();

// A test with a fresh root and the main window; its dialogs and the window go at its end.
class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        fresh_root();
        open_test_window();
    }
    void TearDown() override
    {
        destroy_dialogs();
        close_test_window();
    }
};

// Becomes null when the watched widget is destroyed.
struct widget_watch {
    explicit widget_watch(GtkWidget* watched);
    ~widget_watch();
    widget_watch(const widget_watch&) = delete;
    widget_watch& operator=(const widget_watch&) = delete;
    GtkWidget* widget;
};

// Delivers the window manager's close request to a window at once, as the toolkit's
// event loop hands it over (gtk_window_close queues the same request for later).
void close_now(GtkWidget* window);

// What a user gets who presses keys in a window that has just opened: the widget holding
// the keyboard focus ("" for none, else its type and label), whether the window was still
// open after Return and Space, and the labels of the buttons that Tab then reached, in
// order, until the focus came round again.
struct first_keys {
    std::string focus;
    bool still_open = false;
    std::vector<std::string> tab_buttons;
    bool operator==(const first_keys&) const = default;
};
first_keys press_first_keys(GtkWidget* window);
void PrintTo(const first_keys& keys, std::ostream* out);

// Delivers a key press and release to a window as the toolkit's event loop would, e.g.
// send_key(window, GDK_KEY_q, GDK_CONTROL_MASK) for an accelerator.
void send_key(GtkWidget* window, guint keyval, GdkModifierType state);

// Sends the characters of an ASCII text to a window as key presses, one after the other,
// without running the main loop between them: what the focused widget makes of them.
void type_keys(GtkWidget* window, const std::string& text);

// Runs gtk_main with start called from an idle callback, until the program's code or
// the test calls gtk_main_quit. A guard ends it after timeout_ms; false if it had to.
bool run_gtk_main(std::function<void()> start, int timeout_ms = 30000);
