// The Save dialog: the chooser, its format row and the OK handler.

#include "ui/save.h"

#include <sys/stat.h>

#include <cstring>

#include "app/latin1.h"
#include "app/messages.h"
#include "export/export.h"
#include "ui/boxes.h"
#include "ui/widgets.h"

namespace {

constexpr int format_count = 3;

// A chooser text (UTF-8) in the file system's encoding.
std::string from_chooser_text(const char* text)
{
    if (!text)
        return {};
    gchar* bytes = g_filename_from_utf8(text, -1, nullptr, nullptr, nullptr);
    std::string result = bytes ? bytes : text;
    g_free(bytes);
    return result;
}

// A file name part as the chooser's UTF-8 text.
std::string to_chooser_text(const std::string& bytes)
{
    gchar* text = g_filename_to_utf8(bytes.c_str(), -1, nullptr, nullptr, nullptr);
    if (!text)
        text = g_filename_display_name(bytes.c_str());
    std::string result = text;
    g_free(text);
    return result;
}

// The chooser shows the directory of savename, with its last component as the name.
void preset_name(GtkWidget* selection, const char* savename)
{
    std::string name = savename;
    std::string::size_type slash = name.rfind('/');
    std::string folder;
    if (slash == std::string::npos) {
        gchar* current = g_get_current_dir();
        folder = current;
        g_free(current);
    } else {
        folder = slash == 0 ? "/" : name.substr(0, slash);
    }
    gchar* absolute = g_canonicalize_filename(folder.c_str(), nullptr);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(selection), absolute);
    g_free(absolute);
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(selection), to_chooser_text(last).c_str());
}

GtkWidget* new_format_row(save_dialog* record)
{
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 5);
    gtk_box_set_homogeneous(GTK_BOX(row), FALSE);
    GtkWidget* label = latin1_label(msg(tfs_format));
    record->format_combo = gtk_combo_box_text_new();
    const char* names[format_count];
    for (int i = 0; i < format_count; ++i)
        names[i] = get_format_string(i);
    int shown = root.format >= 0 && root.format < format_count ? root.format : 0;
    combo_fill(record->format_combo, names, format_count, names[shown]);
    gtk_box_pack_end(GTK_BOX(row), record->format_combo, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(row), label, FALSE, FALSE, 0);
    gtk_widget_show(label);
    gtk_widget_show(record->format_combo);
    gtk_widget_show(row);
    return row;
}

// The first format whose name begins with the combo's text; ASCII when none does.
int picked_format(GtkWidget* combo)
{
    std::string text = combo_text(combo);
    for (int i = 0; i < format_count; ++i)
        if (std::strncmp(text.c_str(), get_format_string(i), text.size()) == 0)
            return i;
    return 0;
}

std::string strip_trailing_slashes(std::string name)
{
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    return name;
}

void enter_directory(save_dialog* record, const std::string& directory)
{
    GtkFileChooser* selection = GTK_FILE_CHOOSER(record->selection);
    gchar* folder = gtk_file_chooser_get_current_folder(selection);
    // Only a real change of folder is announced, and only then is the name cleared again.
    record->clear_name_pending = !folder || directory != folder;
    g_free(folder);
    gtk_file_chooser_set_current_folder(selection, directory.c_str());
    gtk_file_chooser_set_current_name(selection, "");
}

// The name entry's completion may refill it once the new folder is there: clear it again.
void folder_changed(GtkFileChooser* selection, gpointer data)
{
    auto* record = static_cast<save_dialog*>(data);
    if (!record->clear_name_pending)
        return;
    record->clear_name_pending = 0;
    gtk_file_chooser_set_current_name(selection, "");
}

// 1 when OK may write: the name is no directory and, if it exists, may be replaced.
int may_write(save_dialog* record)
{
    std::string copy = strip_trailing_slashes(selection_name(record->selection));
    struct stat info;
    if (::stat(copy.c_str(), &info) != 0)
        return 1;
    if (S_ISDIR(info.st_mode)) {
        enter_directory(record, copy);
        return 0;
    }
    return Sicher(msg(tfs_exists_title), file_name_for_display(copy).c_str(), msg(tfs_exists_s1),
        msg(tYes), msg(tNo));
}

// The chooser's file operations, as its list's "item" action group names them.
constexpr const char* file_operations[] = { "rename", "delete", "trash" };

bool is_file_operation_item(GtkWidget* widget)
{
    if (!GTK_IS_ACTIONABLE(widget))
        return false;
    const char* action = gtk_actionable_get_action_name(GTK_ACTIONABLE(widget));
    for (const char* operation : file_operations)
        if (action && action == std::string("item.") + operation)
            return true;
    return false;
}

void keep_hidden(GtkWidget* item, GParamSpec*, gpointer)
{
    if (gtk_widget_get_visible(item))
        gtk_widget_hide(item);
}

// Hides the file operations' items at or below widget (popovers included, which are
// internal children of their window), and has each hidden again whenever it is shown.
void hide_file_operation_items(GtkWidget* widget, gpointer)
{
    if (is_file_operation_item(widget)) {
        if (!g_object_get_data(G_OBJECT(widget), "qx-kept-hidden")) {
            g_object_set_data(G_OBJECT(widget), "qx-kept-hidden", widget);
            g_signal_connect(widget, "notify::visible", G_CALLBACK(keep_hidden), nullptr);
        }
        gtk_widget_hide(widget);
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), hide_file_operation_items, nullptr);
    }
}

// The chooser enables its file operations again whenever it opens its list's menu, after
// it has built the menu and before it shows the menu's items: the items are found there.
void keep_disabled(GSimpleAction* action, GParamSpec*, gpointer selection)
{
    if (!g_action_get_enabled(G_ACTION(action)))
        return;
    g_simple_action_set_enabled(action, FALSE);
    hide_file_operation_items(GTK_WIDGET(selection), nullptr);
}

// The first action group named prefix at or below widget, or null.
GActionGroup* find_action_group(GtkWidget* widget, const char* prefix)
{
    GActionGroup* group = gtk_widget_get_action_group(widget, prefix);
    if (group || !GTK_IS_CONTAINER(widget))
        return group;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !group; child = child->next)
        group = find_action_group(GTK_WIDGET(child->data), prefix);
    g_list_free(children);
    return group;
}

// The dialog writes the export file and nothing else, so the chooser's own file
// operations go: Create Folder has a switch; Rename, Delete and Move to Trash are actions
// of the file list's "item" group, shown as items of the list's menu. The chooser
// enables the actions and shows the items again whenever that menu opens, so each
// action is switched off again as soon as it is enabled, and each item hidden again.
void disable_and_hide_file_operations(GtkWidget* selection)
{
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(selection), FALSE);
    GActionGroup* group = find_action_group(selection, "item");
    if (!G_IS_ACTION_MAP(group))
        return;
    for (const char* name : file_operations) {
        GAction* action = g_action_map_lookup_action(G_ACTION_MAP(group), name);
        if (!G_IS_SIMPLE_ACTION(action))
            continue;
        g_simple_action_set_enabled(G_SIMPLE_ACTION(action), FALSE);
        g_signal_connect_object(
            action, "notify::enabled", G_CALLBACK(keep_disabled), selection, GConnectFlags(0));
    }
}

} // namespace

std::string selection_name(GtkWidget* selection)
{
    gchar* typed_text = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(selection));
    std::string typed = from_chooser_text(typed_text);
    g_free(typed_text);
    if (!typed.empty() && typed[0] == '/')
        return typed;
    if (!typed.empty() && typed[0] == '~')
        return g_get_home_dir() + typed.substr(1);
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(selection));
    if (!folder)
        folder = g_get_current_dir();
    std::string name = folder;
    g_free(folder);
    if (name.empty() || name.back() != '/')
        name += '/';
    return name + typed;
}

std::string file_name_for_display(const std::string& name)
{
    gchar* text = g_filename_display_name(name.c_str());
    std::string result = utf8_to_latin1(text);
    g_free(text);
    return result;
}

GtkWidget* get_translated_file_selection()
{
    GtkWindow* parent = root.main_window ? GTK_WINDOW(root.main_window) : nullptr;
    GtkWidget* selection = gtk_file_chooser_dialog_new(latin1_to_utf8(msg(tfs_title)).c_str(),
        parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkWidget* ok = latin1_button(msg(tOK));
    gtk_dialog_add_action_widget(GTK_DIALOG(selection), ok, save_response_ok);
    gtk_widget_set_can_default(ok, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(selection), save_response_ok);
    gtk_widget_show(ok);
    GtkWidget* cancel = latin1_button(msg(tCancel));
    gtk_dialog_add_action_widget(GTK_DIALOG(selection), cancel, save_response_cancel);
    gtk_widget_show(cancel);
    return selection;
}

void Save(gpointer, guint, GtkWidget*)
{
    auto* record = g_new0(save_dialog, 1);
    record->selection = get_translated_file_selection();
    // The chooser's inner widgets look at their windows when a grab begins.
    gtk_widget_realize(record->selection);
    gtk_grab_add(record->selection);
    disable_and_hide_file_operations(record->selection);
    if (root.savename[0])
        preset_name(record->selection, root.savename);
    gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(record->selection), new_format_row(record));

    GtkDialog* dialog = GTK_DIALOG(record->selection);
    g_signal_connect(gtk_dialog_get_widget_for_response(dialog, save_response_ok), "clicked",
        G_CALLBACK(save_ok_clicked), record);
    g_signal_connect_swapped(gtk_dialog_get_widget_for_response(dialog, save_response_cancel),
        "clicked", G_CALLBACK(gtk_widget_destroy), record->selection);
    g_signal_connect(record->selection, "destroy", G_CALLBACK(save_destroyed), record);
    g_signal_connect(
        record->selection, "current-folder-changed", G_CALLBACK(folder_changed), record);
    gtk_widget_show(record->selection);
}

void save_ok_clicked(GtkWidget*, gpointer data)
{
    auto* record = static_cast<save_dialog*>(data);
    if (!may_write(record))
        return;
    root.format = picked_format(record->format_combo);
    std::string name = selection_name(record->selection);
    if (ExportText(name.c_str(), nullptr)) {
        gtk_widget_destroy(record->selection);
        return;
    }
    show_error_and_wait(msg(tfs_error1), file_name_for_display(name).c_str(), msg(tfs_error2));
}

void save_destroyed(GtkWidget* widget, gpointer data)
{
    gtk_grab_remove(widget);
    g_free(data);
}
