// The main window: the menu bar over the read-only text view, and quitting.

#include "ui/main_window.h"

#include <cstring>

#include "app/latin1.h"
#include "app/messages.h"
#include "app/state.h"
#include "ui/boxes.h"
#include "ui/menu.h"
#include "ui/widgets.h"

namespace {

// The view scrolls inside a scrolled window that shows no scrollbar of its own; the
// scrollbar beside it is ours, on the view's vertical adjustment.
void add_text_row()
{
    // Non-homogeneous, so the scroller (packed to expand) takes all spare width while the
    // scrollbar keeps its natural width.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 5);
    gtk_box_set_homogeneous(GTK_BOX(row), FALSE);

    root.text_widget = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(root.text_widget), FALSE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(root.text_widget), GTK_WRAP_WORD_CHAR);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    // Horizontal scrolling is never needed because lines wrap at words or characters.
    gtk_scrolled_window_set_policy(
        GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL);
    gtk_container_add(GTK_CONTAINER(scroller), root.text_widget);
    // This must follow the assignment of root.text_widget, since show_text_buffer does nothing
    // while that is null.
    show_text_buffer();

    GtkAdjustment* vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(root.text_widget));
    // The scrollbar uses the view's own vertical adjustment, so scrolling either one moves the
    // other.
    GtkWidget* scrollbar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, vertical);

    gtk_box_pack_start(GTK_BOX(row), scroller, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(row), scrollbar, FALSE, FALSE, 0);
    gtk_widget_show(root.text_widget);
    gtk_widget_show(scroller);
    gtk_widget_show(scrollbar);
    gtk_box_pack_start(GTK_BOX(root.main_vbox), row, TRUE, TRUE, 0);
    gtk_widget_show(row);
}

int quit_confirmed()
{
    // Sicher returns 1 for Yes and 0 for No or a window-manager close.
    return Sicher(msg(texit_title), msg(texit_s1), msg(texit_s2), msg(tYes), msg(tNo));
}

} // namespace

void OpenMainWindow()
{
    root.main_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_size_request(root.main_window, 600, 400);
    g_signal_connect(
        root.main_window, "delete-event", G_CALLBACK(main_window_delete), root.main_window);
    g_signal_connect(
        root.main_window, "destroy", G_CALLBACK(main_window_destroyed), root.main_window);
    gtk_container_set_border_width(GTK_CONTAINER(root.main_window), 10);
    set_main_title(root.main_window);

    root.main_vbox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_set_homogeneous(GTK_BOX(root.main_vbox), FALSE);
    gtk_container_set_border_width(GTK_CONTAINER(root.main_vbox), 1);
    gtk_container_add(GTK_CONTAINER(root.main_window), root.main_vbox);
    gtk_widget_show(root.main_vbox);

    root.menubar = menubar_new();
    // The menu bar is packed first, at the top of the box; ExchangeMenubar moves its replacement
    // back to position 0.
    gtk_box_pack_start(GTK_BOX(root.main_vbox), root.menubar, FALSE, TRUE, 0);
    gtk_widget_show(root.menubar);

    add_text_row();
    gtk_widget_show(root.main_window);
}

void set_main_title(GtkWidget* window)
{
    char title[256];
    g_snprintf(title, formatted_line_bound, msg(t_main_title), qx_version);
    set_latin1_title(window, title);
}

void show_text_buffer()
{
    if (!root.text_widget)
        return;
    // A null text is shown as empty; the buffer takes UTF-8, so the ISO-8859-1 text is converted
    // first.
    const char* text = root.text ? reinterpret_cast<const char*>(root.text) : "";
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(root.text_widget));
    gtk_text_buffer_set_text(buffer, latin1_to_utf8(text).c_str(), -1);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_place_cursor(buffer, &start);
}

void menu_quit(gpointer, guint, GtkWidget*)
{
    // The question is asked only while the text is unsaved; destroying the window runs
    // main_window_destroyed, which ends the main loop.
    if (!root.unsaved || quit_confirmed())
        gtk_widget_destroy(root.main_window);
}

gboolean main_window_delete(GtkWidget*, GdkEvent*, gpointer)
{
    if (!root.unsaved)
        return FALSE;
    // FALSE lets the default handler destroy the window and TRUE keeps it; with unsaved text and
    // No chosen, Sicher gives 0, so TRUE is returned and the window stays.
    return quit_confirmed() ? FALSE : TRUE;
}

// The window's widgets go with it; nothing may reach them through root afterwards.
void main_window_destroyed(GtkWidget*, gpointer)
{
    // show_text_buffer and ExchangeMenubar test these pointers for null before using them.
    root.main_window = nullptr;
    root.main_vbox = nullptr;
    root.menubar = nullptr;
    root.text_widget = nullptr;
    gtk_main_quit();
}

void DeleteTextPC()
{
    // setup_data runs when the text is saved, or when it is unsaved and the user answered Yes.
    if (root.unsaved
        && !Sicher(msg(tDeleteTextPC_title), msg(tDeleteTextPC_text), nullptr, msg(tYes), msg(tNo)))
        return;
    setup_data();
}
