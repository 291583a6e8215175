// The PC configuration dialog: its rows, what OK, a close and Cancel take over, and the
// language lookup shared with the pen dialog.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/latin1.h"
#include "app/messages.h"
#include "app/state.h"
#include "tests/gui/gui_support.h"
#include "ui/pc_config.h"

using strings = std::vector<std::string>;

namespace {

// The same fresh root and main window as the main window tests, so the dialog opens over a real
// window with default values.
class PcConfig : public WindowTest { };

// The dialog's three combo boxes, top to bottom.
std::vector<GtkWidget*> combos_of(GtkWidget* dialog)
{
    // Walks the rows of the content area, skips anything that is not a box and the button box, and
    // collects the combo boxes in each row. The result is in row order.
    std::vector<GtkWidget*> combos;
    GList* rows = gtk_container_get_children(
        GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))));
    for (GList* row = rows; row; row = row->next) {
        if (!GTK_IS_BOX(row->data) || GTK_IS_BUTTON_BOX(row->data))
            continue;
        GList* parts = gtk_container_get_children(GTK_CONTAINER(row->data));
        for (GList* part = parts; part; part = part->next)
            if (GTK_IS_COMBO_BOX(part->data))
                combos.push_back(GTK_WIDGET(part->data));
        g_list_free(parts);
    }
    g_list_free(rows);
    return combos;
}

strings entries_of(GtkWidget* combo)
{
    strings entries;
    // A GtkComboBoxText keeps its texts in column 0 of its model; each copy returned by
    // gtk_tree_model_get is freed after use.
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        entries.push_back(text);
        g_free(text);
    }
    return entries;
}

void type_device(GtkWidget* combo, const std::string& utf8)
{
    // Writes to the entry child, which only the device combo has; the other combos have no entry.
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), utf8.c_str());
}

void choose(GtkWidget* combo, int index)
{
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index);
}

std::string first_menu_title()
{
    // The first title's label, mnemonic underscore included, shows which language the bar was last
    // built in. It assumes the bar has at least one title.
    GList* titles = gtk_container_get_children(GTK_CONTAINER(root.menubar));
    std::string title = gtk_menu_item_get_label(GTK_MENU_ITEM(titles->data));
    g_list_free(titles);
    return title;
}

GtkWidget* open_dialog()
{
    // ConfigurePC returns while the dialog stays open, so the new dialog is the newest one.
    ConfigurePC();
    return newest_dialog();
}

} // namespace

TEST_F(PcConfig, ShowsItsRowsWithTheCurrentValuesUnderAGrab)
{
    // Values are set before opening, so that the dialog must show them, including a device that is
    // not in its list.
    set_device("/dev/pts/7");
    root.speed = 9600;
    GtkWidget* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog holds the grab, which keeps input away from the main window.
    EXPECT_EQ(gtk_grab_get_current(), dialog);
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(root.main_window));
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "PC Configuration");
    EXPECT_EQ(dialog_labels(dialog), (strings { "Language", "Interface", "Speed" }));
    EXPECT_EQ(dialog_buttons(dialog), (strings { "OK", "Cancel" }));

    std::vector<GtkWidget*> combos = combos_of(dialog);
    ASSERT_EQ(combos.size(), 3u);
    EXPECT_EQ(entries_of(combos[0]),
        (strings { "Deutsch", "English",
            "Fran\xc3\xa7"
            "ais",
            "Espa\xc3\xb1ol", "Italiano" }));
    // English is the language fresh_root leaves.
    EXPECT_EQ(combo_shown(combos[0]), "English");
    EXPECT_FALSE(gtk_combo_box_get_has_entry(GTK_COMBO_BOX(combos[0])));
    EXPECT_EQ(entries_of(combos[1]),
        (strings { "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3" }));
    EXPECT_EQ(combo_shown(combos[1]), "/dev/pts/7");
    EXPECT_TRUE(gtk_combo_box_get_has_entry(GTK_COMBO_BOX(combos[1])));
    EXPECT_EQ(entries_of(combos[2]),
        (strings { "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200" }));
    EXPECT_EQ(combo_shown(combos[2]), "9600");
    EXPECT_FALSE(gtk_combo_box_get_has_entry(GTK_COMBO_BOX(combos[2])));
}

TEST_F(PcConfig, NewLanguageRebuildsTheMenusBeforeTheDialogCloses)
{
    std::string title = gtk_window_get_title(GTK_WINDOW(root.main_window));
    GtkWidget* dialog = open_dialog();
    std::vector<GtkWidget*> combos = combos_of(dialog);
    choose(combos[0], 0);
    // 100 characters, so that the check below sees the device cut to its first 80.
    std::string device(100, 'd');
    type_device(combos[1], device);
    choose(combos[2], 4);
    std::string title_at_close;
    // The destroy handler reads the menu title while the dialog is being destroyed, so the rebuild
    // must already be done by then. The unary plus turns the lambda into a plain function pointer
    // for G_CALLBACK, and the swapped connection passes &title_at_close as its argument.
    g_signal_connect_swapped(dialog, "destroy",
        G_CALLBACK(+[](std::string* title) { *title = first_menu_title(); }), &title_at_close);
    gtk_button_clicked(GTK_BUTTON(find_button(dialog, "OK")));

    EXPECT_EQ(title_at_close, "_Datei");
    EXPECT_EQ(root.language, 0);
    EXPECT_EQ(std::string(root.device), device.substr(0, 80));
    EXPECT_EQ(root.speed, 9600);
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
    EXPECT_TRUE(open_dialogs().empty());
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(root.main_window)), title);

    // Everything built from now on speaks German.
    GtkWidget* german = open_dialog();
    // The dialog's buttons now come from the German entries of the message tables, converted to
    // UTF-8.
    EXPECT_EQ(
        dialog_buttons(german), (strings { latin1_to_utf8(tOK[0]), latin1_to_utf8(tCancel[0]) }));
}

TEST_F(PcConfig, OkWithoutChangesKeepsTheMenuBarAndWritesTheSameValues)
{
    // The device holds a Latin-1 byte. The entry must show it as UTF-8, and OK must write it back
    // as the same Latin-1 byte.
    set_device("/dev/tty\xe9 x");
    GtkWidget* menubar = root.menubar;
    GtkWidget* dialog = open_dialog();
    EXPECT_EQ(combo_shown(combos_of(dialog)[1]), "/dev/tty\xc3\xa9 x");
    gtk_button_clicked(GTK_BUTTON(find_button(dialog, "OK")));
    // Same pointer: with the language unchanged, the bar is not rebuilt.
    EXPECT_EQ(root.menubar, menubar);
    EXPECT_EQ(root.language, 1);
    EXPECT_STREQ(root.device, "/dev/tty\xe9 x");
    EXPECT_EQ(root.speed, 38400);
}

TEST_F(PcConfig, WindowManagerCloseTakesTheValuesOverLikeOk)
{
    GtkWidget* dialog = open_dialog();
    std::vector<GtkWidget*> combos = combos_of(dialog);
    // Index 4 is Italiano, whose File menu title is "_File". Index 8 of the speed list is 115200.
    // The device is left empty.
    choose(combos[0], 4);
    type_device(combos[1], "");
    choose(combos[2], 8);
    // A window manager close, unlike Cancel, is checked to take the values over.
    gtk_window_close(GTK_WINDOW(dialog));
    EXPECT_TRUE(wait_no_dialog());
    EXPECT_EQ(root.language, 4);
    EXPECT_EQ(first_menu_title(), "_File");
    EXPECT_STREQ(root.device, "");
    EXPECT_EQ(root.speed, 115200);
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

// The device entry takes typing once the user has moved there.
TEST_F(PcConfig, OpensWithoutFocusAndTabReachesTheButtons)
{
    GtkWidget* dialog = open_dialog();
    ASSERT_EQ(press_first_keys(dialog), (first_keys { "", true, { "OK", "Cancel" } }));
    std::vector<GtkWidget*> combos = combos_of(dialog);
    EXPECT_EQ(combo_shown(combos[0]), "English");
    EXPECT_EQ(combo_shown(combos[2]), "38400");

    GtkWidget* device = gtk_bin_get_child(GTK_BIN(combos[1]));
    // The focus is moved by hand because the dialog opens with none, and type_keys goes to the
    // focused widget.
    gtk_widget_grab_focus(device);
    type_keys(dialog, "/dev/ttyUSB0");
    gtk_button_clicked(GTK_BUTTON(find_button(dialog, "OK")));
    EXPECT_STREQ(root.device, "/dev/ttyUSB0");
    EXPECT_EQ(root.language, 1);
    EXPECT_EQ(root.speed, 38400);
}

TEST_F(PcConfig, CancelAndEscapeChangeNothing)
{
    for (bool by_escape : { false, true }) {
        SCOPED_TRACE(by_escape ? "Escape" : "Cancel");
        GtkWidget* menubar = root.menubar;
        GtkWidget* dialog = open_dialog();
        std::vector<GtkWidget*> combos = combos_of(dialog);
        choose(combos[0], 0);
        type_device(combos[1], "/dev/ttyUSB0");
        choose(combos[2], 0);
        if (by_escape)
            send_key(dialog, GDK_KEY_Escape, GdkModifierType(0));
        else
            gtk_button_clicked(GTK_BUTTON(find_button(dialog, "Cancel")));
        EXPECT_TRUE(wait_no_dialog());
        EXPECT_EQ(root.language, 1);
        // The device and speed fresh_root leaves. Neither Cancel nor Escape takes over the values
        // chosen above.
        EXPECT_STREQ(root.device, "/dev/ttyS1");
        EXPECT_EQ(root.speed, 38400);
        EXPECT_EQ(root.menubar, menubar);
        EXPECT_EQ(gtk_grab_get_current(), nullptr);
    }
}

TEST(LanguageFromName, IsACaseSensitivePrefixLookupWithGermanAsFallback)
{
    // The lookup compares Latin-1 bytes with case kept and accepts a text that starts with a name.
    // So "Englishman" gives 1, while "english", a short prefix, a leading space, the UTF-8 form of
    // a name and "" all fall back to 0.
    struct {
        const char* text;
        int index;
    } cases[] = {
        { "Deutsch", 0 },
        { "English", 1 },
        { "Fran\xe7"
          "ais",
            2 },
        { "Espa\xf1ol", 3 },
        { "Italiano", 4 },
        { "Englishman", 1 },
        { "english", 0 },
        { "", 0 },
        { "Engl", 0 },
        { "Fran\xc3\xa7"
          "ais",
            0 },
        { " English", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(language_from_name(c.text), c.index) << c.text;
}
