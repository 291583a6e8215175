// The main window: its layout, its menu bar in every language, the language change,
// the accelerators, quitting, and closing while a box or dialog holds the grab.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/state.h"
#include "tests/gui/gui_support.h"
#include "ui/boxes.h"
#include "ui/main_window.h"
#include "ui/menu.h"
#include "ui/pc_config.h"

using strings = std::vector<std::string>;

namespace {

// Each test starts from fresh_root with the main window open, and at its end destroy_dialogs and
// close_test_window remove whatever the test left open.
class MainWindow : public WindowTest { };

// Copies a container's direct children, in the container's order, into a vector. The GList is
// freed here, but it adds no references to the widgets, so the vector stays valid only while the
// container still holds them.
std::vector<GtkWidget*> children(GtkWidget* container)
{
    std::vector<GtkWidget*> list;
    GList* items = gtk_container_get_children(GTK_CONTAINER(container));
    for (GList* item = items; item; item = item->next)
        list.push_back(GTK_WIDGET(item->data));
    g_list_free(items);
    return list;
}

GtkTextBuffer* view_buffer()
{
    return gtk_text_view_get_buffer(GTK_TEXT_VIEW(root.text_widget));
}

// Puts a Latin-1 string straight into root.text, after setup_data, and sets its byte length and
// the unsaved flag. The view is not touched, so callers follow with show_text_buffer when the text
// must be seen.
void set_text(const char* latin1, int unsaved)
{
    setup_data();
    std::strcpy(reinterpret_cast<char*>(root.text), latin1);
    root.length = int(std::strlen(latin1));
    root.unsaved = unsaved;
}

// Predicate for gtk_accel_group_find. It matches only the entry whose closure is the pointer
// passed as data, so a lookup returns the accelerator key of that one menu item.
gboolean find_any_closure(GtkAccelKey*, GClosure* closure, gpointer data)
{
    return closure == data;
}

// A menu item as shown: its label with the mnemonic underscore, its mnemonic key and
// the accelerator shown beside it ("" for none) in gtk_accelerator_name form.
struct shown_item {
    std::string label;
    guint mnemonic;
    std::string accelerator;
};

// Reads a menu item as the user sees it. The mnemonic comes from the child label, which has
// already parsed the underscore. Each closure of the item is looked up in root.accel_group, and
// only entries flagged GTK_ACCEL_VISIBLE count, since only those are shown beside the label. If
// more than one were visible, the last one found would win.
shown_item look_at_item(GtkWidget* item)
{
    shown_item shown;
    shown.label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
    shown.mnemonic = gtk_label_get_mnemonic_keyval(GTK_LABEL(label));
    GList* closures = gtk_widget_list_accel_closures(item);
    for (GList* closure = closures; closure; closure = closure->next) {
        GtkAccelKey* key = gtk_accel_group_find(root.accel_group, find_any_closure, closure->data);
        if (key && (key->accel_flags & GTK_ACCEL_VISIBLE)) {
            gchar* name = gtk_accelerator_name(key->accel_key, key->accel_mods);
            shown.accelerator = name;
            g_free(name);
        }
    }
    g_list_free(closures);
    return shown;
}

// Passes an expected accelerator through parse and then name, so "<control>S" compares equal to
// the form gtk_accelerator_name gives the item. Null maps to "", the same as an item with no
// visible accelerator.
std::string accelerator_name(const char* accelerator)
{
    if (!accelerator)
        return "";
    guint key;
    GdkModifierType modifiers;
    gtk_accelerator_parse(accelerator, &key, &modifiers);
    gchar* name = gtk_accelerator_name(key, modifiers);
    std::string copy = name;
    g_free(name);
    return copy;
}

// The keyval the toolkit should derive from an expected label: the character after the first
// underscore, read as UTF-8 so that a non-ASCII letter works, then lowered. For example, "Programm
// _beenden" gives the keyval of b. Every label in the tables below has an underscore.
guint mnemonic_of(const std::string& label)
{
    size_t mark = label.find('_');
    return gdk_keyval_to_lower(gdk_unicode_to_keyval(g_utf8_get_char(label.c_str() + mark + 1)));
}

// One submenu entry: its label with the mnemonic underscore, and its accelerator in
// gtk_accelerator_parse form, or null for none.
struct expected_item {
    const char* label;
    const char* accelerator;
};

struct expected_menu {
    const char* title;
    std::vector<expected_item> items;
};

// Compares root.menubar with menus title by title and entry by entry: counts, labels, mnemonics
// and accelerators. A title must show no accelerator. The ASSERTs return only from this helper;
// they stop the indexing from running past the end when the counts differ.
void expect_menubar(const std::vector<expected_menu>& menus)
{
    std::vector<GtkWidget*> titles = children(root.menubar);
    ASSERT_EQ(titles.size(), menus.size());
    for (size_t m = 0; m < menus.size(); ++m) {
        shown_item title = look_at_item(titles[m]);
        EXPECT_EQ(title.label, menus[m].title);
        EXPECT_EQ(title.mnemonic, mnemonic_of(menus[m].title));
        EXPECT_EQ(title.accelerator, "");
        GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(titles[m]));
        ASSERT_NE(menu, nullptr);
        std::vector<GtkWidget*> items = children(menu);
        ASSERT_EQ(items.size(), menus[m].items.size()) << menus[m].title;
        for (size_t i = 0; i < items.size(); ++i) {
            shown_item item = look_at_item(items[i]);
            const expected_item& expected = menus[m].items[i];
            EXPECT_EQ(item.label, expected.label);
            EXPECT_EQ(item.mnemonic, mnemonic_of(expected.label)) << expected.label;
            EXPECT_EQ(item.accelerator, accelerator_name(expected.accelerator)) << expected.label;
        }
    }
}

// The same keys serve every language. The erase-memory item has no accelerator in any language.
const char* const S = "<control>S";
const char* const Q = "<control>Q";
const char* const R = "<control>R";
const char* const C = "<control>C";
const char* const P = "<control>P";
const char* const V = "<control>V";

// Indexed by root.language, in the same order as the language names in the PC dialog, with Deutsch
// at 0 and English at 1. Labels are UTF-8 as the toolkit shows them, and the underscore marks the
// mnemonic.
const std::vector<expected_menu> menus_by_language[language_count] = {
    { { "_Datei", { { "_Speichern+Exportieren", S }, { "Programm _beenden", Q } } },
        { "_QUILLEX",
            { { "_Text einlesen", R }, { "Lesestift Speicher _l\xc3\xb6schen", nullptr },
                { "Lesestift _konfigurieren", C }, { "_PC konfigurieren", P } } },
        { "_Hilfe", { { "_Produktinformation", V } } } },
    { { "_File", { { "_Save+Export", S }, { "_Quit", Q } } },
        { "_QUILLEX",
            { { "_Read Text", R }, { "_Erase QUILLEX memory", nullptr },
                { "_Configure QUILLEX", C }, { "Configure _PC", P } } },
        { "_Help", { { "_Info", V } } } },
    { { "_Fichier", { { "_Sauvegarder+Exporter", S }, { "_Terminer", Q } } },
        { "_QUILLEX",
            { { "_Extraire le texte", R },
                { "_Supprimmer la m\xc3\xa9moire du stylo lectuer", nullptr },
                { "_Configurer le stylo lectuer", C }, { "Configurer _PC", P } } },
        { "_Aide", { { "_Info", V } } } },
    { { "_Archivo", { { "_Grabar+Exportar", S }, { "_Salir", Q } } },
        { "_QUILLEX",
            { { "_Extraer el texto", R }, { "E_liminar la memoria del estilo lector", nullptr },
                { "_Configurar el estilo lector", C }, { "Configurar _PC", P } } },
        { "_Ayuda", { { "_Informaci\xc3\xb3n", V } } } },
    { { "_File", { { "_Salvare+Esportare", S }, { "_Esci", Q } } },
        { "_QUILLEX",
            { { "_Estrai il testo", R }, { "E_limina la memoria della penna lettrice", nullptr },
                { "_Configurar la penna lettrice", C }, { "Configurar _PC", P } } },
        { "_Guida", { { "_Info", V } } } },
};

// The main box must hold exactly the menu bar on top and the text row beneath it, and the window
// exactly one accel group, root.accel_group. After a language change, this catches an old bar or
// group that was left behind.
void expect_one_menubar_on_top()
{
    std::vector<GtkWidget*> rows = children(root.main_vbox);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], root.menubar);
    EXPECT_TRUE(GTK_IS_MENU_BAR(rows[0]));
    EXPECT_TRUE(gtk_widget_get_visible(rows[0]));
    GSList* groups = gtk_accel_groups_from_object(G_OBJECT(root.main_window));
    ASSERT_EQ(g_slist_length(groups), 1u);
    EXPECT_EQ(groups->data, root.accel_group);
}

// Ends gtk_main once a box was answered and no dialog is left, if the program did not.
void quit_when_settled(const bool* answered)
{
    // gtk_main_quit ends the innermost loop. Waiting until the box is answered and every dialog is
    // gone keeps it from ending a box's own wait instead of run_gtk_main's loop.
    when([answered] { return *answered && open_dialogs().empty(); }, [] { gtk_main_quit(); });
}

} // namespace

TEST_F(MainWindow, StartsWithTitleMenuBarAndAnEmptyReadOnlyView)
{
    // rfind from position 0 can match only at the start, so this is a prefix check and the title
    // may go on after the version.
    EXPECT_EQ(
        std::string(gtk_window_get_title(GTK_WINDOW(root.main_window))).rfind("QUILLEX V1.0", 0),
        0u);
    expect_one_menubar_on_top();
    EXPECT_EQ(view_text(), "");
    EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(root.text_widget)));
    EXPECT_EQ(gtk_text_view_get_wrap_mode(GTK_TEXT_VIEW(root.text_widget)), GTK_WRAP_WORD_CHAR);

    // The text row: the view (in its scroller) and our scrollbar on the view's adjustment.
    GtkWidget* row = children(root.main_vbox)[1];
    std::vector<GtkWidget*> parts = children(row);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(gtk_bin_get_child(GTK_BIN(parts[0])), root.text_widget);
    ASSERT_TRUE(GTK_IS_SCROLLBAR(parts[1]));
    // The shared adjustment is what ties the scrollbar to the view. A scrollbar with an adjustment
    // of its own would pass the type check above and still never move the text.
    EXPECT_EQ(gtk_range_get_adjustment(GTK_RANGE(parts[1])),
        gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(root.text_widget)));
    // This is the size request, the window's minimum, not its allocated size.
    int width, height;
    gtk_widget_get_size_request(root.main_window, &width, &height);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
}

TEST_F(MainWindow, LongTextScrollsWithTheScrollbar)
{
    std::string lines;
    for (int i = 0; i < 300; ++i)
        lines += "line\n";
    set_text(lines.c_str(), 0);
    show_text_buffer();
    GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(root.text_widget));
    // run_until gives the view time to lay out 300 lines. An upper bound above two page sizes
    // means the text is taller than two screens. The height check below then shows that the window
    // scrolls instead of growing to fit.
    EXPECT_TRUE(run_until([vertical] {
        return gtk_adjustment_get_upper(vertical) > gtk_adjustment_get_page_size(vertical) * 2;
    }));
    int window_height = gtk_widget_get_allocated_height(root.main_window);
    EXPECT_LT(window_height, 1000);
}

TEST_F(MainWindow, ShowTextBufferReplacesTheViewWithTheWholeTextCursorAtStart)
{
    // The Latin-1 byte here must reach the view in its UTF-8 form, as the expected text below
    // shows. The flag is 1 so that showing the text is checked with unsaved data.
    set_text("Fran\xe7"
             "ais\nzwei Zeilen",
        1);
    show_text_buffer();
    EXPECT_EQ(view_text(),
        "Fran\xc3\xa7"
        "ais\nzwei Zeilen");
    // A second, shorter text checks that the whole buffer is replaced, not appended to, and that
    // the cursor goes back to offset 0.
    set_text("neu", 1);
    show_text_buffer();
    EXPECT_EQ(view_text(), "neu");
    GtkTextIter cursor;
    gtk_text_buffer_get_iter_at_mark(
        view_buffer(), &cursor, gtk_text_buffer_get_insert(view_buffer()));
    EXPECT_EQ(gtk_text_iter_get_offset(&cursor), 0);
}

TEST_F(MainWindow, MenuBarShowsPathsMnemonicsAndAcceleratorsOfEachLanguage)
{
    for (int language = 0; language < language_count; ++language) {
        SCOPED_TRACE(language);
        root.language = language;
        // ExchangeMenubar rebuilds the bar for root.language, so each language is built from
        // whatever the previous one left.
        ExchangeMenubar();
        expect_menubar(menus_by_language[language]);
    }
}

TEST_F(MainWindow, LanguageChangesLeaveOneMenuBarOnTopAndOneAcceleratorGroup)
{
    const char* title = gtk_window_get_title(GTK_WINDOW(root.main_window));
    std::string before = title;
    // The order jumps between languages and ends on German. The Ctrl+V check below then tests the
    // accelerators of the last bar built.
    for (int language : { 0, 2, 3, 4, 1, 0 }) {
        root.language = language;
        ExchangeMenubar();
        expect_one_menubar_on_top();
        // Lets the toolkit finish destroying the replaced bar before the next count of rows and
        // accel groups.
        run_pending();
    }
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(root.main_window)), before);

    // The accelerators of the German bar work: Ctrl+V opens the about box in German.
    send_key(root.main_window, GDK_KEY_v, GDK_CONTROL_MASK);
    // No main loop runs here, so the about box must open during send_key itself.
    ASSERT_EQ(open_dialogs().size(), 1u);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(newest_dialog())), "Produktinformation");
}

TEST_F(MainWindow, MenuItemsAndAcceleratorsStartTheirCommands)
{
    std::vector<GtkWidget*> titles = children(root.menubar);
    // titles[2] is the Help menu; its first entry is the about box, activated directly without a
    // click.
    GtkWidget* help = gtk_menu_item_get_submenu(GTK_MENU_ITEM(titles[2]));
    gtk_menu_item_activate(GTK_MENU_ITEM(children(help)[0]));
    ASSERT_EQ(open_dialogs().size(), 1u);
    destroy_dialogs();

    send_key(root.main_window, GDK_KEY_p, GDK_CONTROL_MASK);
    GtkWidget* dialog = newest_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "PC Configuration");

    // Under the dialog's grab no accelerator of the main window reacts.
    send_key(root.main_window, GDK_KEY_v, GDK_CONTROL_MASK);
    send_key(root.main_window, GDK_KEY_p, GDK_CONTROL_MASK);
    EXPECT_EQ(open_dialogs().size(), 1u);
    // The dialog may go away only once the main loop has run, so wait_no_dialog follows the click.
    gtk_button_clicked(GTK_BUTTON(find_button(dialog, "Cancel")));
    EXPECT_TRUE(wait_no_dialog());
}

TEST_F(MainWindow, QuitAsksOnlyWhenTextIsUnsaved)
{
    struct {
        const char* name;
        bool by_window_manager; // the main window's close instead of File/Quit
        int unsaved;
        const char* answer; // null: no question expected; "close": the question closed
        bool window_stays;
    } cases[] = {
        { "quit, saved", false, 0, nullptr, false },
        { "quit, Yes", false, 1, "Yes", false },
        { "quit, No", false, 1, "No", true },
        { "quit, question closed", false, 1, "close", true },
        { "close, saved", true, 0, nullptr, false },
        { "close, Yes", true, 1, "Yes", false },
        { "close, No", true, 1, "No", true },
        { "close, question closed", true, 1, "close", true },
    };
    // Each case builds a new root and window, because the quitting cases destroy the window.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        close_test_window();
        fresh_root();
        open_test_window();
        set_text("scan", c.unsaved);
        show_text_buffer();
        bool answered = false;
        strings question;
        if (c.answer) {
            std::string answer = c.answer;
            // The question waits in its own loop, so the answer must be armed before the quit
            // starts. answer is captured by value because this block ends before the callback
            // runs.
            on_next_dialog([&, answer](GtkWidget* box) {
                question = dialog_labels(box);
                question.insert(question.begin(), gtk_window_get_title(GTK_WINDOW(box)));
                answered = true;
                if (answer == "close")
                    gtk_window_close(GTK_WINDOW(box));
                else
                    gtk_button_clicked(GTK_BUTTON(find_button(box, answer.c_str())));
            });
        }
        // When the window stays, the program does not end gtk_main itself, so the test ends it. In
        // the other cases the program's own quit ends run_gtk_main.
        if (c.window_stays)
            quit_when_settled(&answered);
        // false means run_gtk_main's guard had to end the loop after its timeout.
        EXPECT_TRUE(run_gtk_main([&] {
            if (c.by_window_manager)
                gtk_window_close(GTK_WINDOW(root.main_window));
            else
                menu_quit();
        }));
        // A null root.main_window shows that the window was destroyed.
        EXPECT_EQ(root.main_window != nullptr, c.window_stays);
        if (c.answer) {
            EXPECT_EQ(question, (strings { "Caution!", "Data not yet saved!", "Quit anyway?" }));
        }
        if (c.window_stays) {
            EXPECT_EQ(view_text(), "scan");
            EXPECT_EQ(root.unsaved, 1);
        }
        destroy_dialogs();
        close_test_window();
    }
}

TEST_F(MainWindow, KeysPressedAsTheQuitQuestionOpensDoNotQuit)
{
    set_text("scan", 1);
    show_text_buffer();
    first_keys keys;
    bool answered = false;
    on_next_dialog([&](GtkWidget* box) {
        // The keys go to the box as it first appears. The test expects no focus, the box still
        // open after Return and Space, and Tab reaching Yes, then No.
        keys = press_first_keys(box);
        answered = true;
        // If the keys closed the box, there is nothing left to click, and the comparison below
        // reports it.
        if (keys.still_open)
            gtk_button_clicked(GTK_BUTTON(find_button(box, "No")));
    });
    quit_when_settled(&answered);
    EXPECT_TRUE(run_gtk_main([] { menu_quit(); }));
    EXPECT_EQ(keys, (first_keys { "", true, { "Yes", "No" } }));
    ASSERT_NE(root.main_window, nullptr);
    EXPECT_EQ(root.unsaved, 1);
}

TEST_F(MainWindow, QuitAcceleratorEndsTheMainLoop)
{
    // With no unsaved text, Ctrl+Q quits without a question, which ends gtk_main and destroys the
    // window.
    EXPECT_TRUE(run_gtk_main([] { send_key(root.main_window, GDK_KEY_q, GDK_CONTROL_MASK); }));
    EXPECT_EQ(root.main_window, nullptr);
}

// A close of the main window that arrived while a box or dialog holds the grab is
// dropped: the window, the box's wait and the program's loop all go on.
TEST_F(MainWindow, CannotBeClosedWhileABoxOrDialogIsOpen)
{
    struct {
        const char* name;
        std::function<void()> open;
        const char* button; // ends the box or dialog
    } cases[] = {
        { "question", [] { Sicher("Caution!", "waiting", nullptr, "Yes", "No"); }, "No" },
        { "message", [] { show_error_and_wait("waiting", nullptr, nullptr); }, "OK" },
        { "PC dialog", [] { ConfigurePC(); }, "Cancel" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool answered = false;
        bool survived = false;
        bool main_loop_running = false;
        on_next_dialog([&](GtkWidget* box) {
            // The close is delivered at once, while the box or dialog still holds the grab.
            close_now(root.main_window);
            survived = root.main_window && gtk_widget_get_visible(root.main_window)
                && gtk_widget_get_visible(box) && open_dialogs().size() == 1;
            // Records the gtk_main nesting at that moment. The test expects only the level started
            // by run_gtk_main.
            main_loop_running = gtk_main_level() == 1;
            answered = true;
            gtk_button_clicked(GTK_BUTTON(find_button(box, c.button)));
        });
        // The program does not quit on its own here, so the test ends gtk_main once the box is
        // answered and gone.
        quit_when_settled(&answered);
        EXPECT_TRUE(run_gtk_main(c.open));
        EXPECT_TRUE(survived);
        EXPECT_TRUE(main_loop_running);
        ASSERT_NE(root.main_window, nullptr);
        EXPECT_TRUE(gtk_widget_get_visible(root.main_window));
    }
}

TEST_F(MainWindow, ClosesAsUsualWhileAboutBoxesAreOpen)
{
    // Two about boxes are opened and left open. Unlike the boxes above, they must not stop the
    // main window from closing.
    Version();
    Version();
    EXPECT_TRUE(run_gtk_main([] { gtk_window_close(GTK_WINDOW(root.main_window)); }));
    EXPECT_EQ(root.main_window, nullptr);
}

TEST_F(MainWindow, DeleteTextPCAsksOnlyForUnsavedText)
{
    struct {
        int unsaved;
        const char* answer; // null: no question expected
        bool emptied;
    } cases[]
        = { { 0, nullptr, true }, { 1, "Yes", true }, { 1, "No", false }, { 1, "close", false } };
    for (const auto& c : cases) {
        set_text("abc", c.unsaved);
        show_text_buffer();
        // A nonzero count shows whether DeleteTextPC resets it.
        root.scans = 2;
        strings question;
        bool asked = false;
        if (c.answer) {
            std::string answer = c.answer;
            on_next_dialog([&, answer](GtkWidget* box) {
                asked = true;
                question = dialog_labels(box);
                if (answer == "close")
                    gtk_window_close(GTK_WINDOW(box));
                else
                    gtk_button_clicked(GTK_BUTTON(find_button(box, answer.c_str())));
            });
        }
        // Called outside run_gtk_main, so the armed answer must run inside the question's own wait
        // for this call to return.
        DeleteTextPC();
        EXPECT_EQ(asked, c.answer != nullptr);
        if (c.answer) {
            EXPECT_EQ(question, strings { "Do you really want to clear the PC-memory?" });
        }
        EXPECT_EQ(root.length, c.emptied ? 0 : 3);
        EXPECT_EQ(root.scans, c.emptied ? 0 : 2);
        EXPECT_EQ(root.unsaved, c.emptied ? 0 : 1);
        // Only the data is emptied; the view keeps the old text in every case.
        EXPECT_EQ(view_text(), "abc") << "the view is left as it was";
    }
}
