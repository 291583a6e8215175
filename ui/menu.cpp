// The menu table and the builder that turns it into a menu bar.
//
// A branch entry makes a menu title with its menu; a plain entry becomes an item of
// the branch its path names, the underscores of both paths ignored (so the Italian
// "/_File/_Salvare+Esportare" belongs to "/_File").

#include "ui/menu.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/latin1.h"
#include "app/messages.h"
#include "app/state.h"
#include "ui/boxes.h"
#include "ui/erase.h"
#include "ui/main_window.h"
#include "ui/pc_config.h"
#include "ui/qx_config.h"
#include "ui/read_text.h"
#include "ui/save.h"

namespace {

struct menu_table_entry {
    message_table* path;
    const char* accelerator;
    menu_callback callback;
    guint callback_action;
    const char* item_type;
};

const menu_table_entry menu_items[menu_item_count] = {
    { &tdatmen, nullptr, nullptr, 0, "<Branch>" },
    { &tdatmen1, "<control>S", Save, 0, nullptr },
    { &tdatmen2, "<control>Q", menu_quit, 0, nullptr },
    { &tqxmen, nullptr, nullptr, 0, "<Branch>" },
    { &tqxmen1, "<control>R", TransferQX_PC, 0, nullptr },
    { &tqxmen2, nullptr, ClearFlash, 0, nullptr },
    { &tqxmen3, "<control>C", ConfigureQX, 0, nullptr },
    { &tqxmen4, "<control>P", ConfigurePC, 0, nullptr },
    { &thelpmen, nullptr, nullptr, 0, "<Branch>" },
    { &thelpmen1, "<control>V", Version, 0, nullptr },
};

// A menu title's path without underscores, and its menu.
struct branch {
    std::string path;
    GtkWidget* menu;
};

std::string without_underscores(std::string_view path)
{
    std::string plain;
    for (char c : path)
        if (c != '_')
            plain += c;
    return plain;
}

void item_activated(GtkMenuItem* item, gpointer data)
{
    menu_callback command = reinterpret_cast<menu_callback>(data);
    guint action = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "menu-action"));
    command(nullptr, action, GTK_WIDGET(item));
}

GtkWidget* new_item(const menu_entry& entry, std::string_view* branch_path)
{
    std::string_view path(entry.path);
    size_t slash = path.rfind('/');
    *branch_path = path.substr(0, slash == std::string_view::npos ? 0 : slash);
    std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    return gtk_menu_item_new_with_mnemonic(latin1_to_utf8(name).c_str());
}

void bind_item(GtkWidget* item, const menu_entry& entry, GtkAccelGroup* accel_group)
{
    if (entry.callback) {
        g_object_set_data(G_OBJECT(item), "menu-action", GUINT_TO_POINTER(entry.callback_action));
        g_signal_connect(item, "activate", G_CALLBACK(item_activated),
            reinterpret_cast<gpointer>(entry.callback));
    }
    if (!entry.accelerator)
        return;
    guint key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
    gtk_accelerator_parse(entry.accelerator, &key, &modifiers);
    if (key)
        gtk_widget_add_accelerator(
            item, "activate", accel_group, key, modifiers, GTK_ACCEL_VISIBLE);
}

GtkWidget* find_menu(const branch* branches, int count, std::string_view branch_path)
{
    std::string plain = without_underscores(branch_path);
    for (int b = 0; b < count; ++b)
        if (branches[b].path == plain)
            return branches[b].menu;
    return nullptr;
}

// Adds the entries in table order; an item whose branch is unknown is left out.
void add_entries(GtkWidget* menubar, const menu_entry* entries, GtkAccelGroup* accel_group)
{
    branch branches[menu_item_count];
    int branch_count = 0;
    for (int i = 0; i < menu_item_count; ++i) {
        const menu_entry& entry = entries[i];
        std::string_view branch_path;
        GtkWidget* item = new_item(entry, &branch_path);
        if (entry.item_type && std::strcmp(entry.item_type, "<Branch>") == 0) {
            GtkWidget* menu = gtk_menu_new();
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
            gtk_menu_shell_append(GTK_MENU_SHELL(menubar), item);
            branches[branch_count++] = { without_underscores(entry.path), menu };
            gtk_widget_show(item);
            continue;
        }
        GtkWidget* menu = find_menu(branches, branch_count, branch_path);
        if (!menu) {
            g_object_unref(g_object_ref_sink(item));
            continue;
        }
        bind_item(item, entry, accel_group);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        gtk_widget_show(item);
    }
}

} // namespace

menu_entry* CopyMenuItems()
{
    menu_entry* copy = static_cast<menu_entry*>(std::malloc(menu_item_count * sizeof(menu_entry)));
    if (!copy)
        return nullptr;
    for (int i = 0; i < menu_item_count; ++i) {
        const menu_table_entry& entry = menu_items[i];
        copy[i] = { (*entry.path)[root.language], entry.accelerator, entry.callback,
            entry.callback_action, entry.item_type };
    }
    return copy;
}

// Without its table copy the bar stays empty; the window can still be closed.
GtkWidget* menubar_new()
{
    menu_entry* entries = CopyMenuItems();
    root.accel_group = gtk_accel_group_new();
    GtkWidget* menubar = gtk_menu_bar_new();
    if (entries)
        add_entries(menubar, entries, root.accel_group);
    gtk_window_add_accel_group(GTK_WINDOW(root.main_window), root.accel_group);
    std::free(entries);
    return menubar;
}

// The old group is released only after its menu bar is gone, whose items still refer
// to it while they are destroyed.
void ExchangeMenubar()
{
    if (!root.main_window)
        return;
    GtkAccelGroup* old_group = root.accel_group;
    gtk_window_remove_accel_group(GTK_WINDOW(root.main_window), old_group);
    gtk_widget_destroy(root.menubar);
    g_object_unref(old_group);
    root.menubar = menubar_new();
    gtk_box_pack_start(GTK_BOX(root.main_vbox), root.menubar, FALSE, TRUE, 0);
    gtk_box_reorder_child(GTK_BOX(root.main_vbox), root.menubar, 0);
    gtk_widget_show(root.menubar);
}
