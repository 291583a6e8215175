// The Save dialog: its preset, the step into directories, the overwrite question, the
// export in each format and the message of a failed one.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/latin1.h"
#include "app/state.h"
#include "export/export.h"
#include "tests/gui/pen_commands_support.h"
#include "ui/save.h"

namespace {

// Each test gets a fresh temporary directory, removed with everything in it by TearDown, and a
// held text; the base fixture is set up first and torn down before the directory is removed.
class SaveDialog : public PenCommandTest {
protected:
    void SetUp() override
    {
        PenCommandTest::SetUp();
        // g_dir_make_tmp fills in the XXXXXX part, creates the directory and returns a newly
        // allocated path, which is copied into dir before it is freed; null means no directory was
        // made.
        gchar* made = g_dir_make_tmp("qxsave-XXXXXX", nullptr);
        ASSERT_NE(made, nullptr);
        dir = made;
        g_free(made);
        // The held text mixes non-ASCII bytes with braces, so each format's escaping shows in the
        // files written below.
        hold_text("Gr\xfc\xdf"
                  "e {aus} dem Stift\n",
            1);
    }
    void TearDown() override
    {
        PenCommandTest::TearDown();
        std::string command = "rm -rf '" + dir + "'";
        // A non-zero status from the shell fails the test.
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string path(const std::string& name) const
    {
        return dir + "/" + name;
    }
    std::string dir;
};

// The first open file chooser, or null; the tests take null to mean the Save dialog has closed.
GtkWidget* chooser()
{
    for (GtkWidget* dialog : open_dialogs())
        if (GTK_IS_FILE_CHOOSER(dialog))
            return dialog;
    return nullptr;
}

std::string current_folder(GtkWidget* selection)
{
    return owned_text(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(selection)));
}

std::string current_name(GtkWidget* selection)
{
    return owned_text(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(selection)));
}

// The chooser has loaded folder (its answers lag behind a change until the loop ran).
bool shows_folder(GtkWidget* selection, const std::string& folder)
{
    return run_until([&] { return current_folder(selection) == folder; });
}

GtkWidget* format_combo(GtkWidget* selection)
{
    // The format row is the chooser's extra widget; of its direct children, the last combo box
    // text found is returned, or null when there is none, and freeing the list leaves the children
    // themselves alone.
    GtkWidget* row = gtk_file_chooser_get_extra_widget(GTK_FILE_CHOOSER(selection));
    GtkWidget* combo = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(row));
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_COMBO_BOX_TEXT(child->data))
            combo = GTK_WIDGET(child->data);
    g_list_free(children);
    return combo;
}

// Opens the dialog in folder with name typed, as a user would have set it up.
GtkWidget* open_in(const std::string& folder, const std::string& name)
{
    // Returns null, leaving any dialog open, when no chooser appears or it never shows folder; the
    // name is set only once the folder has loaded.
    Save();
    GtkWidget* selection = chooser();
    if (!selection)
        return nullptr;
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(selection), folder.c_str());
    if (!shows_folder(selection, folder))
        return nullptr;
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(selection), name.c_str());
    return selection;
}

// Types text into the name entry key by key, as a quick typist does. The chooser's
// completion inserts a folder's only match once that folder has loaded; it runs after
// the last key then, not between the keys, where it would make the name another.
void type_name(GtkWidget* selection, const std::string& text)
{
    // Only a mapped entry counts, so an entry the chooser holds but does not show is never typed
    // into.
    GtkWidget* entry = find_widget(selection,
        [](GtkWidget* widget) { return GTK_IS_ENTRY(widget) && gtk_widget_get_mapped(widget); });
    ASSERT_NE(entry, nullptr);
    gtk_widget_grab_focus(entry);
    type_keys(selection, text);
    // Fails when completion or the key handling changed the typed name.
    ASSERT_EQ(current_name(selection), text);
}

void press_ok(GtkWidget* selection)
{
    gtk_button_clicked(GTK_BUTTON(find_button(selection, "OK")));
}

std::string file_contents(const std::string& name)
{
    // A file that does not exist gives an empty string, since nothing can be read from the
    // unopened stream.
    std::ifstream in(name, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// What the exporter of format writes for the text held.
std::string rendering(int format)
{
    char* bytes = nullptr;
    size_t size = 0;
    // open_memstream grows a buffer as the exporter writes; bytes and size are final only after
    // fclose, so the string is built after it and the buffer is released with free.
    FILE* stream = open_memstream(&bytes, &size);
    // format and unsaved are restored afterwards, so the caller's checks of root see the dialog's
    // own effects and not this rendering's.
    int saved_format = root.format, unsaved = root.unsaved;
    root.format = format;
    ExportText(nullptr, stream);
    std::fclose(stream);
    root.format = saved_format;
    root.unsaved = unsaved;
    std::string result(bytes, size);
    std::free(bytes);
    return result;
}

bool exists(const std::string& name)
{
    struct stat info;
    // stat follows symbolic links, so a directory counts as existing and a dangling link does not.
    return ::stat(name.c_str(), &info) == 0;
}

void find_popovers(GtkWidget* widget, gpointer data)
{
    // gtk_container_forall also reaches internal children, which is what a popover is; the search
    // does not descend into a popover it has found.
    if (GTK_IS_POPOVER(widget))
        static_cast<std::vector<GtkWidget*>*>(data)->push_back(widget);
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), find_popovers, data);
}

// The shown popover that points at widget, or null. Popovers are internal children of
// their window.
GtkWidget* shown_popover(GtkWidget* window, GtkWidget* widget)
{
    std::vector<GtkWidget*> popovers;
    gtk_container_forall(GTK_CONTAINER(window), find_popovers, &popovers);
    // Only a visible popover counts, so one hidden after an earlier opening is not returned again.
    for (GtkWidget* popover : popovers)
        if (gtk_widget_get_visible(popover)
            && gtk_popover_get_relative_to(GTK_POPOVER(popover)) == widget)
            return popover;
    return nullptr;
}

using menu_items = std::map<std::string, std::string>;

void collect_menu_items(GtkWidget* widget, gpointer data)
{
    if (GTK_IS_MODEL_BUTTON(widget) && gtk_actionable_get_action_name(GTK_ACTIONABLE(widget))) {
        // A button that is not visible is hidden whatever its sensitivity; gtk_widget_is_sensitive
        // also takes the parents into account, so a button inside an insensitive part reads
        // greyed. A second button with the same action overwrites the first one's state.
        const char* state = !gtk_widget_get_visible(widget) ? "hidden"
            : gtk_widget_is_sensitive(widget)               ? "usable"
                                                            : "greyed";
        (*static_cast<menu_items*>(data))[gtk_actionable_get_action_name(GTK_ACTIONABLE(widget))]
            = state;
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), collect_menu_items, data);
    }
}

// The menu's items by their action ("item.rename"): "usable", "greyed" or "hidden".
menu_items menu_item_states(GtkWidget* popover)
{
    menu_items items;
    gtk_container_forall(GTK_CONTAINER(popover), collect_menu_items, &items);
    return items;
}

// A right click on the list's first row.
void right_click(GtkWidget* list)
{
    GtkTreePath* first = gtk_tree_path_new_first();
    GdkRectangle cell;
    // The cell area is given in the coordinates of the list's bin window, which is why the events
    // are sent to that window.
    gtk_tree_view_get_cell_area(GTK_TREE_VIEW(list), first, nullptr, &cell);
    gtk_tree_path_free(first);
    GdkDisplay* display = gtk_widget_get_display(list);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // A press followed by a release of button 3; x lies 10 pixels into the row and y at its
    // middle, so a cell at y 0 with height 24 gives y 12.
    for (GdkEventType type : { GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE }) {
        GdkEvent* event = gdk_event_new(type);
        // The window gets its own reference because gdk_event_free drops the one the event holds.
        event->button.window
            = GDK_WINDOW(g_object_ref(gtk_tree_view_get_bin_window(GTK_TREE_VIEW(list))));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = cell.x + 10;
        event->button.y = cell.y + cell.height / 2.0;
        event->button.button = 3;
        gdk_event_set_device(event, pointer);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

bool shows_icon(GtkWidget* widget, const char* icon)
{
    const gchar* name = nullptr;
    // Only a mapped image counts, so an icon the chooser keeps hidden is not found.
    if (!GTK_IS_IMAGE(widget) || !gtk_widget_get_mapped(widget))
        return false;
    gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
    return name && std::string(name) == icon;
}

} // namespace

// A remembered save name and format preset the dialog's folder, name and format; picking another
// format and then cancelling keeps both and writes nothing.
TEST_F(SaveDialog, OpensPresetWithTheLastNameAndFormat)
{
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
    set_savename(path("sub/scan.rtf").c_str());
    root.format = 1;
    Save();
    GtkWidget* selection = chooser();
    ASSERT_NE(selection, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(selection)), "Save text");
    // The dialog holds the grab, so it is modal while open; after Cancel no grab remains.
    EXPECT_EQ(gtk_grab_get_current(), selection);
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(selection)), GTK_WINDOW(root.main_window));
    EXPECT_NE(find_button(selection, "OK"), nullptr);
    EXPECT_NE(find_button(selection, "Cancel"), nullptr);
    EXPECT_TRUE(shows_folder(selection, path("sub")));
    EXPECT_EQ(current_name(selection), "scan.rtf");
    EXPECT_EQ(combo_shown(format_combo(selection)), "RTF");
    // The name entry is the one text field: it keeps the focus for typing.
    EXPECT_TRUE(GTK_IS_ENTRY(gtk_window_get_focus(GTK_WINDOW(selection))));
    EXPECT_TRUE(main_window_survives_close());

    // Another format picked, then Cancel: nothing changes.
    gtk_combo_box_set_active(GTK_COMBO_BOX(format_combo(selection)), 2);
    gtk_button_clicked(GTK_BUTTON(find_button(selection, "Cancel")));
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(root.format, 1);
    EXPECT_EQ(std::string(root.savename), path("sub/scan.rtf"));
    EXPECT_FALSE(exists(path("sub/scan.rtf")));
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

TEST_F(SaveDialog, WritesTheTextInThePickedFormat)
{
    struct {
        int format;
        const char* shown;
        const char* name;
    } cases[] = {
        { 0, "ASCII (ISO-8859-1)", "scan.txt" },
        { 1, "RTF", "scan.rtf" },
        { 2, "LaTeX", "scan.tex" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The dialog starts on a format other than the one picked (format 2 starts on 0), so only
        // the combo pick can make root.format match; unsaved is set so that its reset to 0 shows
        // the save happened.
        root.unsaved = 1;
        root.format = (c.format + 1) % 3;
        GtkWidget* selection = open_in(dir, c.name);
        ASSERT_NE(selection, nullptr);
        gtk_combo_box_set_active(GTK_COMBO_BOX(format_combo(selection)), c.format);
        EXPECT_EQ(combo_shown(format_combo(selection)), c.shown);
        press_ok(selection);
        EXPECT_EQ(chooser(), nullptr);
        EXPECT_TRUE(boxes.seen().empty());
        EXPECT_EQ(root.format, c.format);
        EXPECT_EQ(std::string(root.savename), path(c.name));
        EXPECT_EQ(root.unsaved, 0);
        // Each file holds exactly what the exporter writes in its format.
        EXPECT_EQ(file_contents(path(c.name)), rendering(c.format));
    }
    // The plain-text export keeps the held bytes as they are.
    EXPECT_EQ(file_contents(path("scan.txt")),
        "Gr\xfc\xdf"
        "e {aus} dem Stift\n");
}

// OK with a directory typed opens it instead of saving: doubled slashes, absolute paths and the
// root are accepted, an empty name stays in the folder, and a symbolic link is shown by its own
// path, not its target's.
TEST_F(SaveDialog, OkOnADirectoryStepsIntoIt)
{
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(path("sub").c_str(), path("link").c_str()), 0);
    struct {
        std::string typed;
        std::string folder; // shown afterwards, with an empty name
    } cases[] = {
        { "sub", path("sub") },
        { "sub//", path("sub") },
        { "link", path("link") },
        { "", dir },
        { path("sub") + "/", path("sub") },
        { "/", "/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("typed '" + c.typed + "'");
        GtkWidget* selection = open_in(dir, "");
        ASSERT_NE(selection, nullptr);
        type_name(selection, c.typed);
        press_ok(selection);
        // The chooser shows the folder asynchronously, and its completion may refill the
        // name meanwhile: the dialog ends in the folder with an empty name.
        EXPECT_TRUE(run_until([&] {
            return current_folder(selection) == c.folder && current_name(selection).empty();
        })) << current_folder(selection)
            << " '" << current_name(selection) << "'";
        // The dialog stays open and is destroyed by hand, so each case opens a fresh one; no case
        // saves, so savename stays empty.
        EXPECT_EQ(chooser(), selection);
        EXPECT_TRUE(boxes.seen().empty());
        gtk_widget_destroy(selection);
    }
    EXPECT_EQ(std::string(root.savename), "");
}

// Answering No to the overwrite question keeps the file, the format, the save name and the modal
// dialog; answering Yes then replaces the file with the RTF export and applies both the format and
// the name.
TEST_F(SaveDialog, ExistingFileIsReplacedOnlyAfterYes)
{
    struct {
        std::string name;
        std::string shown; // the question's first line
    } cases[] = {
        { "plain.txt", path("plain.txt") },
        { "M\xc3\xbcller.txt", path("M\xc3\xbcller.txt") },
        // Characters beyond Latin-1 cannot be shown by the boxes' texts.
        { "\xd0\x94\xd0\xbe\xd0\xbc.txt", path("??.txt").insert(dir.size() + 1, "?") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = path(c.name);
        {
            // The temporary stream closes at the end of its statement, so the file already holds
            // "before" when the dialog opens.
            std::ofstream(file) << "before";
        }
        set_savename("");
        root.format = 0;

        GtkWidget* selection = open_in(dir, c.name);
        ASSERT_NE(selection, nullptr);
        // Format 1 is picked while root.format is 0, so the No answer can be seen not to apply it.
        gtk_combo_box_set_active(GTK_COMBO_BOX(format_combo(selection)), 1);
        boxes.script({ "No" });
        press_ok(selection);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Caution!");
        EXPECT_EQ(boxes.seen()[0].labels, (strings { c.shown, "File already exists. Overwrite?" }));
        EXPECT_EQ(boxes.seen()[0].buttons, (strings { "Yes", "No" }));
        EXPECT_EQ(chooser(), selection);
        EXPECT_EQ(file_contents(file), "before");
        EXPECT_EQ(root.format, 0);
        EXPECT_EQ(std::string(root.savename), "");
        EXPECT_EQ(gtk_grab_get_current(), selection);

        boxes.script({ "Yes" });
        press_ok(selection);
        EXPECT_EQ(chooser(), nullptr);
        EXPECT_EQ(file_contents(file), rendering(1));
        EXPECT_EQ(root.format, 1);
        EXPECT_EQ(std::string(root.savename), file);
        EXPECT_EQ(root.unsaved, 0);
        // Set back so that the next case starts unsaved again, like the first.
        root.unsaved = 1;
    }
}

// A failed export shows its three lines with the target in the middle, yet still applies the
// format and the save name; unsaved stays 1 and the dialog stays open and modal.
TEST_F(SaveDialog, FailedExportIsReportedAndTheDialogStays)
{
    {
        // A regular file, so nothing can be created under it; it must still hold x at the end.
        std::ofstream(path("plain")) << "x";
    }
    struct {
        std::string name; // typed
        std::string target; // the name exported to
    } cases[] = {
        { "plain/new.txt", path("plain/new.txt") }, // under a regular file
        { "/proc/qx-new.txt", "/proc/qx-new.txt" },
        { "plain/", path("plain/") }, // a file named with a trailing slash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root.format = 0;
        GtkWidget* selection = open_in(dir, c.name);
        ASSERT_NE(selection, nullptr);
        gtk_combo_box_set_active(GTK_COMBO_BOX(format_combo(selection)), 2);
        // Only plain/ meets an existing file, plain, so it alone gets the overwrite question,
        // answered Yes so that the export is attempted.
        boxes.script(c.name == "plain/" ? strings { "Yes" } : strings {});
        press_ok(selection);
        // A name with trailing slashes is asked about as the file it strips to.
        if (c.name == "plain/") {
            ASSERT_EQ(boxes.seen().size(), 2u);
            EXPECT_EQ(boxes.seen()[0].labels[0], path("plain"));
        } else {
            ASSERT_EQ(boxes.seen().size(), 1u);
        }
        EXPECT_EQ(
            boxes.seen().back().labels, (strings { utf8(tfs_error1), c.target, utf8(tfs_error2) }));
        EXPECT_EQ(chooser(), selection);
        EXPECT_EQ(current_name(selection), c.name);
        EXPECT_EQ(root.format, 2);
        EXPECT_EQ(std::string(root.savename), c.target);
        EXPECT_EQ(root.unsaved, 1);
        EXPECT_EQ(gtk_grab_get_current(), selection);
        gtk_widget_destroy(selection);
    }
    EXPECT_EQ(file_contents(path("plain")), "x");
}

// The chooser's own file operations (a Create Folder button; Rename, Delete and Move to
// Trash in its list's menu) are none of the dialog's: it writes the one export file.
TEST_F(SaveDialog, OffersNoFileOperations)
{
    {
        std::ofstream(path("kept.txt")) << "kept";
    }
    GtkWidget* selection = open_in(dir, "");
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(
        find_widget(selection, [](GtkWidget* w) { return shows_icon(w, "folder-new-symbolic"); }),
        nullptr);

    GtkWidget* list = find_widget(selection, [](GtkWidget* w) { return GTK_IS_TREE_VIEW(w); });
    ASSERT_NE(list, nullptr);
    // The list loads asynchronously; waiting for its single row, kept.txt, ensures there is an
    // item for the menu to act on.
    ASSERT_TRUE(run_until([list] {
        GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(list));
        return model && gtk_tree_model_iter_n_children(model, nullptr) == 1;
    }));
    // The cursor and the focus on that row let the keyboard openers below open the menu for it.
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(list), first, nullptr, FALSE);
    gtk_tree_path_free(first);
    gtk_widget_grab_focus(list);
    // The menu's actions live in the list's item group; the test stops with a message if they are
    // not found there.
    GActionGroup* actions = gtk_widget_get_action_group(list, "item");
    ASSERT_NE(actions, nullptr) << "the list's menu keeps its actions elsewhere now";

    struct {
        const char* name;
        std::function<void()> open;
    } menus[] = {
        { "right click", [list] { right_click(list); } },
        { "Menu key", [selection] { send_key(selection, GDK_KEY_Menu, GdkModifierType(0)); } },
        { "Shift+F10", [selection] { send_key(selection, GDK_KEY_F10, GDK_SHIFT_MASK); } },
    };
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.name);
        menu.open();
        GtkWidget* popover = shown_popover(selection, list);
        ASSERT_NE(popover, nullptr);
        menu_items items = menu_item_states(popover);
        // Each operation must exist but be disabled, and its menu item hidden, however the menu
        // was opened.
        for (const char* operation : { "rename", "delete", "trash" }) {
            SCOPED_TRACE(operation);
            ASSERT_TRUE(g_action_group_has_action(actions, operation));
            EXPECT_FALSE(g_action_group_get_action_enabled(actions, operation));
            EXPECT_EQ(items[std::string("item.") + operation], "hidden");
        }
        // Hidden so that the next opener's popover is the only visible one shown_popover can find.
        gtk_widget_hide(popover);
    }
    gtk_widget_destroy(selection);
}

TEST_F(SaveDialog, TextsFollowTheInterfaceLanguage)
{
    // With language 0, each text is checked against the program's own text constants passed
    // through utf8.
    root.language = 0;
    Save();
    GtkWidget* selection = chooser();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(selection)), utf8(tfs_title));
    EXPECT_NE(find_button(selection, utf8(tOK).c_str()), nullptr);
    EXPECT_NE(find_button(selection, utf8(tCancel).c_str()), nullptr);
    strings labels;
    // The format row must hold exactly one label, its caption; the combo box is not counted.
    GtkWidget* row = gtk_file_chooser_get_extra_widget(GTK_FILE_CHOOSER(selection));
    GList* children = gtk_container_get_children(GTK_CONTAINER(row));
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_LABEL(child->data))
            labels.push_back(gtk_label_get_text(GTK_LABEL(child->data)));
    g_list_free(children);
    EXPECT_EQ(labels, (strings { utf8(tfs_format) }));
    gtk_widget_destroy(selection);
}
