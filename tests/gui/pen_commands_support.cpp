// The pen command tests' frame: pen, window, box answerer.

#include "tests/gui/pen_commands_support.h"

#include <algorithm>
#include <cstring>

#include "app/latin1.h"
#include "app/state.h"
#include "ui/main_window.h"

// A message in the current language, converted from Latin-1 to the UTF-8 the toolkit shows.
std::string utf8(message_table& table)
{
    return latin1_to_utf8(msg(table));
}

// The UTF-8 lines expected in the box for each result code listed here. Any other code gives an
// empty list.
strings response_lines(int code)
{
    switch (code) {
    case -4:
        return { utf8(tnomemory) };
    case -3:
        return { utf8(tce_connect1), utf8(tce_connect2), utf8(tce_connect3) };
    case -2:
        return { utf8(tce_serial1), utf8(tce_serial2), utf8(tce_serial3) };
    case -1:
        return { utf8(tce_transfer1), utf8(tce_transfer2), utf8(tce_transfer3) };
    case 2:
        return { utf8(tbreak) };
    }
    return {};
}

// Grows root.text and root.attributes together, one buffer_step at a time, until the text and its
// terminator fit. For example, a 10-byte text needs a capacity of at least 11. The text is copied
// with its terminator and the attributes are cleared, so the view shows plain text.
void hold_text(const std::string& text, int unsaved)
{
    setup_data();
    while (static_cast<int>(text.size()) + 1 > root.capacity) {
        root.capacity += buffer_step;
        root.text = static_cast<unsigned char*>(g_realloc(root.text, root.capacity));
        root.attributes = static_cast<unsigned char*>(g_realloc(root.attributes, root.capacity));
    }
    std::memcpy(root.text, text.c_str(), text.size() + 1);
    std::memset(root.attributes, 0, text.size());
    root.length = static_cast<int>(text.size());
    root.unsaved = unsaved;
    show_text_buffer();
}

// Tells the dialogs a command opens itself (a file chooser, the pen configuration by title, or two
// known explanation texts) from the boxes BoxAnswerer is to answer.
bool is_command_dialog(GtkWidget* dialog)
{
    if (GTK_IS_FILE_CHOOSER(dialog))
        return true;
    const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
    if (title && utf8(tqxconfig) == title)
        return true;
    strings labels = dialog_labels(dialog);
    for (const std::string& own : { utf8(tqxtransexpl), utf8(tclear_info) })
        if (std::find(labels.begin(), labels.end(), own) != labels.end())
            return true;
    return false;
}

GtkWidget* command_dialog()
{
    for (GtkWidget* dialog : open_dialogs())
        if (is_command_dialog(dialog))
            return dialog;
    return nullptr;
}

BoxAnswerer::BoxAnswerer()
{
    // Polls every 10 ms for as long as the object lives.
    source_ = g_timeout_add(10, tick, this);
}

BoxAnswerer::~BoxAnswerer()
{
    // Removing the source keeps tick from running on a destroyed answerer.
    g_source_remove(source_);
}

void BoxAnswerer::script(strings answers)
{
    answers_ = std::move(answers);
    // Clearing seen_ makes the answers count from the first box seen after this call.
    seen_.clear();
}

void BoxAnswerer::before_answer(std::function<void(GtkWidget*)> hook)
{
    hook_ = std::move(hook);
}

const std::vector<seen_box>& BoxAnswerer::seen() const
{
    return seen_;
}

gboolean BoxAnswerer::tick(gpointer data)
{
    auto* self = static_cast<BoxAnswerer*>(data);
    std::vector<GtkWidget*> dialogs = open_dialogs();
    if (dialogs.empty())
        return G_SOURCE_CONTINUE;
    GtkWidget* box = dialogs.back();
    // Skips boxes that are not mapped yet, command dialogs, and boxes already handled. The
    // "answered" mark ensures each box is recorded and answered once, even if it is still open at
    // the next tick.
    if (!gtk_widget_get_mapped(box) || is_command_dialog(box)
        || g_object_get_data(G_OBJECT(box), "answered"))
        return G_SOURCE_CONTINUE;
    g_object_set_data(G_OBJECT(box), "answered", box);

    seen_box seen;
    const char* title = gtk_window_get_title(GTK_WINDOW(box));
    seen.title = title ? title : "";
    seen.labels = dialog_labels(box);
    seen.buttons = dialog_buttons(box);
    seen.holds_grab = gtk_grab_get_current() == box;
    seen.over_main_window
        = gtk_window_get_transient_for(GTK_WINDOW(box)) == GTK_WINDOW(root.main_window);
    // With two or more dialogs, the one just below the newest is recorded, so a test can see which
    // box a new one opened over.
    if (dialogs.size() > 1)
        seen.labels_beneath = dialog_labels(dialogs[dialogs.size() - 2]);
    self->seen_.push_back(seen);

    if (self->hook_) {
        // The watch reveals whether the hook destroyed the box; if it did, there is nothing left
        // to answer.
        widget_watch watch(box);
        self->hook_(box);
        if (!watch.widget)
            return G_SOURCE_CONTINUE; // the hook has answered it
    }
    std::string answer = "OK";
    // The nth box seen gets the nth scripted answer, and boxes past the script get OK. For
    // example, with the script {"No", ""}, the first box gets No, the second is closed, and the
    // third gets OK.
    if (self->seen_.size() <= self->answers_.size())
        answer = self->answers_[self->seen_.size() - 1];
    if (answer.empty()) {
        gtk_window_close(GTK_WINDOW(box));
    } else if (GtkWidget* button = find_button(box, answer.c_str())) {
        gtk_button_clicked(GTK_BUTTON(button));
    } else {
        // An unknown button is reported, and the box is destroyed so that its wait does not hold
        // the test.
        ADD_FAILURE() << "no button " << answer;
        gtk_widget_destroy(box);
    }
    return G_SOURCE_CONTINUE;
}

bool main_window_survives_close()
{
    // The watch turns null if the close destroys the window, so the check after close_now never
    // touches a freed widget.
    widget_watch window(root.main_window);
    close_now(window.widget);
    return window.widget && gtk_widget_get_visible(window.widget);
}

void PenCommandTest::SetUp()
{
    fresh_root();
    // The port setting is made before the pen starts and the window opens, and the speed is fixed
    // at 38400.
    set_device(pen.device().c_str());
    root.speed = 38400;
    pen.start();
    open_test_window();
}

bool PenCommandTest::wait_finished(int timeout_ms)
{
    // A command counts as finished when no dialog is open, its own dialogs included.
    return run_until([] { return open_dialogs().empty(); }, timeout_ms);
}

void PenCommandTest::TearDown()
{
    // A worker may still be running after a failed check: let its dialog end first.
    wait_finished();
    destroy_dialogs();
    close_test_window();
    // The pen stops last, after the dialogs and the window that could still use it are gone.
    pen.stop();
}
