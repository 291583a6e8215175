// Window test helpers: finding dialogs, buttons and labels, and answering boxes that
// wait in their own main loop.

#include "tests/gui/gui_support.h"

#include <algorithm>
#include <memory>

#include "app/state.h"
#include "ui/main_window.h"

namespace {

// Toplevels in order of creation: the toolkit lists them in no documented order.
std::vector<GtkWidget*> creation_order;

// Weak-reference callback: removes a finalised window from creation_order, so the list never holds
// a freed pointer.
void forget_window(gpointer, GObject* window)
{
    std::erase(creation_order, reinterpret_cast<GtkWidget*>(window));
}

// A window is shown more than once and is also met by the toplevel scan. Duplicates are skipped,
// so each window is listed once and gets one weak reference.
void note_window(GtkWidget* window)
{
    if (std::find(creation_order.begin(), creation_order.end(), window) != creation_order.end())
        return;
    creation_order.push_back(window);
    g_object_weak_ref(G_OBJECT(window), forget_window, nullptr);
}

// Emission hook on every widget's show. Only windows are noted. Returning TRUE keeps the hook
// installed.
gboolean window_shown(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
    GObject* widget = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (GTK_IS_WINDOW(widget))
        note_window(GTK_WIDGET(widget));
    return TRUE;
}

// Windows are noted when shown; those shown before the first call in list order.
void note_new_toplevels()
{
    // The hook is installed once per process. Later calls only rescan the toplevels.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        g_signal_add_emission_hook(
            g_signal_lookup("show", GTK_TYPE_WIDGET), 0, window_shown, nullptr, nullptr);
    }
    // The scan catches windows shown before the hook existed, in the toolkit's list order, and
    // repeats none that are already noted.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next)
        note_window(GTK_WIDGET(item->data));
    g_list_free(toplevels);
}

// Buttons are skipped whole, so a button's own label never counts as a dialog line. The walk is
// depth first in child order.
void collect_labels(GtkWidget* widget, std::vector<std::string>* labels)
{
    if (GTK_IS_BUTTON(widget))
        return;
    if (GTK_IS_LABEL(widget)) {
        labels->push_back(gtk_label_get_text(GTK_LABEL(widget)));
        return;
    }
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next)
            collect_labels(GTK_WIDGET(child->data), labels);
        g_list_free(children);
    }
}

// The source id is stored so that delete_pending can remove it from pending_sources.
struct pending_action {
    std::function<bool()> condition;
    std::function<void()> action;
    guint source;
};

// Ids of the timeout sources still alive, for cancel_pending.
std::vector<guint> pending_sources;

// Polled every 10 ms: the source stays while the condition is false, and the action runs once when
// it holds, after which the source is removed.
gboolean check_pending(gpointer data)
{
    pending_action* pending = static_cast<pending_action*>(data);
    if (!pending->condition())
        return G_SOURCE_CONTINUE;
    pending->action();
    return G_SOURCE_REMOVE;
}

// Destroy notify: it runs however the source ends, by completion or by g_source_remove, so the
// record and its id go away in both cases.
void delete_pending(gpointer data)
{
    pending_action* pending = static_cast<pending_action*>(data);
    std::erase(pending_sources, pending->source);
    delete pending;
}

} // namespace

// Only visible dialogs, in creation order. Hidden and finalised ones are not listed.
std::vector<GtkWidget*> open_dialogs()
{
    note_new_toplevels();
    std::vector<GtkWidget*> dialogs;
    for (GtkWidget* window : creation_order)
        if (GTK_IS_DIALOG(window) && gtk_widget_get_visible(window))
            dialogs.push_back(window);
    return dialogs;
}

GtkWidget* newest_dialog()
{
    std::vector<GtkWidget*> dialogs = open_dialogs();
    return dialogs.empty() ? nullptr : dialogs.back();
}

bool wait_no_dialog(int timeout_ms)
{
    return run_until([] { return open_dialogs().empty(); }, timeout_ms);
}

// Takes ownership of a string from g_malloc: copies it, frees it, and turns null into an empty
// string.
std::string owned_text(gchar* text)
{
    std::string copy = text ? text : "";
    g_free(text);
    return copy;
}

std::string combo_shown(GtkWidget* combo)
{
    return owned_text(gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo)));
}

std::string view_text()
{
    // root.text_widget must be a text view at this point.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(root.text_widget));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    return owned_text(gtk_text_buffer_get_text(buffer, &start, &end, FALSE));
}

// Depth first, testing the widget itself before its children. Stops at the first match and returns
// null when there is none.
GtkWidget* find_widget(GtkWidget* widget, const std::function<bool(GtkWidget*)>& found)
{
    if (found(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkWidget* result = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !result; child = child->next)
        result = find_widget(GTK_WIDGET(child->data), found);
    g_list_free(children);
    return result;
}

// Compares the button's label text exactly. A button without a text label never matches.
GtkWidget* find_button(GtkWidget* widget, const char* label)
{
    return find_widget(widget, [label](GtkWidget* candidate) {
        if (!GTK_IS_BUTTON(candidate))
            return false;
        const char* text = gtk_button_get_label(GTK_BUTTON(candidate));
        return text && std::string(text) == label;
    });
}

std::vector<std::string> dialog_labels(GtkWidget* dialog)
{
    std::vector<std::string> labels;
    collect_labels(gtk_dialog_get_content_area(GTK_DIALOG(dialog)), &labels);
    return labels;
}

// Reads only direct button children of the action area, in container order.
std::vector<std::string> dialog_buttons(GtkWidget* dialog)
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* area = gtk_dialog_get_action_area(GTK_DIALOG(dialog));
    G_GNUC_END_IGNORE_DEPRECATIONS
    std::vector<std::string> labels;
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_BUTTON(child->data))
            labels.push_back(gtk_button_get_label(GTK_BUTTON(child->data)));
    g_list_free(children);
    return labels;
}

// The condition is checked only while some main loop iterates the default context, including a
// box's nested wait. No check happens while the test thread runs its own code.
void when(std::function<bool()> condition, std::function<void()> action)
{
    auto* pending = new pending_action { std::move(condition), std::move(action), 0 };
    pending->source
        = g_timeout_add_full(G_PRIORITY_DEFAULT, 10, check_pending, pending, delete_pending);
    pending_sources.push_back(pending->source);
}

// Works on a copy because each g_source_remove runs delete_pending, which erases from
// pending_sources.
void cancel_pending()
{
    std::vector<guint> sources = pending_sources;
    for (guint source : sources)
        g_source_remove(source);
}

// The dialog must be mapped, not just created, before the action runs. except lets a caller skip a
// dialog that is already the newest. The action looks up the newest dialog again when it runs.
void on_next_dialog(std::function<void(GtkWidget*)> action, GtkWidget* except)
{
    when(
        [except] {
            GtkWidget* dialog = newest_dialog();
            return dialog && dialog != except && gtk_widget_get_mapped(dialog);
        },
        [action] { action(newest_dialog()); });
}

// If no button carries that label, nothing is clicked and no failure is reported.
void click_in_next_dialog(const char* label, GtkWidget* except)
{
    std::string text = label;
    on_next_dialog(
        [text](GtkWidget* dialog) {
            GtkWidget* button = find_button(dialog, text.c_str());
            if (button)
                gtk_button_clicked(GTK_BUTTON(button));
        },
        except);
}

void fresh_root()
{
    // Installs the show hook and notes the current toplevels before the reset, so windows shown
    // afterwards are ordered by the hook.
    note_new_toplevels();
    reset_root();
    setup_data();
    SetDefaultPreferences();
}

void open_test_window()
{
    OpenMainWindow();
    // Waits, with run_until's default timeout, until the main window is mapped.
    run_until([] { return gtk_widget_get_mapped(root.main_window); });
}

void close_test_window()
{
    if (root.main_window) {
        // The handler is disconnected first, so this destroy does not run main_window_destroyed.
        // Every root widget pointer is cleared afterwards, whether or not a window existed.
        g_signal_handlers_disconnect_by_func(
            root.main_window, reinterpret_cast<gpointer>(main_window_destroyed), root.main_window);
        gtk_widget_destroy(root.main_window);
    }
    root.main_window = nullptr;
    root.main_vbox = nullptr;
    root.menubar = nullptr;
    root.text_widget = nullptr;
    root.accel_group = nullptr;
}

void destroy_dialogs()
{
    // Pending actions are cancelled first, so none of them fires on a dialog being destroyed. Then
    // the remaining events are processed.
    cancel_pending();
    for (GtkWidget* dialog : open_dialogs())
        gtk_widget_destroy(dialog);
    run_pending();
}

widget_watch::widget_watch(GtkWidget* watched)
    : widget(watched)
{
    // The toolkit sets widget to null when the object is finalised.
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
}

widget_watch::~widget_watch()
{
    // Removes the weak pointer only from an object that is still alive.
    if (widget)
        g_object_remove_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
}

void close_now(GtkWidget* window)
{
    // A delete event delivered at once, like the window manager's close. The window must already
    // be realised. The reference taken here belongs to the event and is dropped with it.
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

namespace {

std::string describe_focus(GtkWidget* focus)
{
    // Empty for no focus widget. Otherwise the type name, followed by the label for a labelled
    // button.
    if (!focus)
        return "";
    std::string text = G_OBJECT_TYPE_NAME(focus);
    if (GTK_IS_BUTTON(focus) && gtk_button_get_label(GTK_BUTTON(focus)))
        text += std::string(" ") + gtk_button_get_label(GTK_BUTTON(focus));
    return text;
}

// The window manager gives a new window the input focus; without it the toolkit moves no
// focus with Tab.
void focus_in(GtkWidget* window)
{
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = TRUE;
    GdkDisplay* display = gtk_widget_get_display(window);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

} // namespace

first_keys press_first_keys(GtkWidget* window)
{
    first_keys keys;
    widget_watch watch(window);
    // The user sees the window once it is laid out; Tab follows the layout.
    EXPECT_TRUE(run_until([&watch] {
        return !watch.widget
            || gtk_widget_get_allocated_width(gtk_bin_get_child(GTK_BIN(watch.widget))) > 1;
    }));
    if (!watch.widget) {
        ADD_FAILURE() << "the window closed before it was laid out";
        return keys;
    }
    focus_in(window);
    keys.focus = describe_focus(gtk_window_get_focus(GTK_WINDOW(window)));
    // Each key goes out only while the window lives, since Return may answer the box and destroy
    // it.
    for (guint key : { GDK_KEY_Return, GDK_KEY_space })
        if (watch.widget)
            send_key(window, key, GdkModifierType(0));
    keys.still_open = watch.widget && gtk_widget_get_visible(window);
    GtkWidget* first = nullptr;
    // Presses Tab until the focus disappears or comes back to the first widget it reached, at most
    // 30 times. Labelled buttons are recorded in the order reached.
    for (int i = 0; keys.still_open && i < 30; ++i) {
        send_key(window, GDK_KEY_Tab, GdkModifierType(0));
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
        if (!focus || focus == first)
            break;
        if (!first)
            first = focus;
        if (GTK_IS_BUTTON(focus) && gtk_button_get_label(GTK_BUTTON(focus)))
            keys.tab_buttons.push_back(gtk_button_get_label(GTK_BUTTON(focus)));
    }
    return keys;
}

// Lets googletest print a first_keys value in a failed comparison.
void PrintTo(const first_keys& keys, std::ostream* out)
{
    *out << "focus '" << keys.focus << "', " << (keys.still_open ? "open" : "closed")
         << ", Tab reached";
    for (const std::string& button : keys.tab_buttons)
        *out << " '" << button << "'";
}

void send_key(GtkWidget* window, guint keyval, GdkModifierType state)
{
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkKeymapKey* keys = nullptr;
    gint key_count = 0;
    // Takes the first keycode and group for keyval, or 0 for both when the keymap has no entry.
    gdk_keymap_get_entries_for_keyval(
        gdk_keymap_get_for_display(display), keyval, &keys, &key_count);
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    // The press may destroy the window (Quit): the release then goes nowhere.
    GdkWindow* target = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    // Sends a press and then a release. Each event holds its own reference to target.
    for (GdkEventType type : { GDK_KEY_PRESS, GDK_KEY_RELEASE }) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(target));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = state;
        event->key.keyval = keyval;
        event->key.hardware_keycode = key_count ? keys[0].keycode : 0;
        event->key.group = key_count ? keys[0].group : 0;
        gdk_event_set_device(event, keyboard);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_object_unref(target);
    g_free(keys);
}

void type_keys(GtkWidget* window, const std::string& text)
{
    // Each byte is taken as a Unicode code point, so Latin-1 bytes map to their own characters.
    // For example, 'a' becomes GDK_KEY_a.
    for (char c : text)
        send_key(window, gdk_unicode_to_keyval(static_cast<unsigned char>(c)), GdkModifierType(0));
}

namespace {

gboolean run_start(gpointer data)
{
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

// Marks the timeout and leaves the innermost gtk_main.
gboolean guard_expired(gpointer data)
{
    *static_cast<bool*>(data) = true;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

bool run_gtk_main(std::function<void()> start, int timeout_ms)
{
    bool expired = false;
    guint guard = g_timeout_add(timeout_ms, guard_expired, &expired);
    // Runs start at high priority once gtk_main is entered. &start stays valid because gtk_main
    // returns before this frame ends.
    g_idle_add_full(G_PRIORITY_HIGH, run_start, &start, nullptr);
    gtk_main();
    // A guard that has fired has already removed itself, so only a guard still waiting is removed.
    if (!expired)
        g_source_remove(guard);
    return !expired;
}
