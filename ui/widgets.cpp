// Widget helpers: ISO-8859-1 texts on labels, buttons, titles and combo boxes, and the
// common dialog layout.

#include "ui/widgets.h"

#include <cstring>

#include "app/latin1.h"
#include "app/state.h"

GtkWidget* latin1_label(const char* text)
{
    // The program's texts are ISO-8859-1, while GTK takes UTF-8, so each text is converted first.
    return gtk_label_new(latin1_to_utf8(text).c_str());
}

GtkWidget* latin1_button(const char* text)
{
    return gtk_button_new_with_label(latin1_to_utf8(text).c_str());
}

void set_latin1_title(GtkWidget* window, const char* text)
{
    gtk_window_set_title(GTK_WINDOW(window), latin1_to_utf8(text).c_str());
}

GtkWidget* dialog_new()
{
    GtkWidget* dialog = gtk_dialog_new();
    // Without a main window, the dialog has no parent.
    if (root.main_window)
        gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(root.main_window));
    return dialog;
}

GtkWidget* modal_dialog_new()
{
    GtkWidget* dialog = dialog_new();
    // The toolkit inspects the grabbing window's surface, which only a realized one has.
    gtk_widget_realize(dialog);
    // The grab makes the dialog modal within the application. Each dialog's "destroy" handler
    // removes it again.
    gtk_grab_add(dialog);
    return dialog;
}

GtkWidget* handled_dialog_new(GCallback delete_handler, GCallback destroy_handler, gpointer data)
{
    GtkWidget* dialog = modal_dialog_new();
    // Both handlers get the same data, so the destroy handler can free what the other callbacks
    // use.
    g_signal_connect(dialog, "delete-event", delete_handler, data);
    g_signal_connect(dialog, "destroy", destroy_handler, data);
    gtk_container_set_border_width(
        GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), 5);
    return dialog;
}

void show_unfocused(GtkWidget* window)
{
    gtk_widget_show(window);
    // Clearing the focus after showing undoes the focus the window gave a widget when it was
    // shown.
    gtk_window_set_focus(GTK_WINDOW(window), nullptr);
}

namespace {

// The cancel handler and its data for one dialog's "close" signal, allocated per dialog by
// escape_cancels.
struct escape_cancel {
    dialog_handler cancel;
    gpointer data;
};

void close_cancels(GtkWidget* dialog, gpointer data)
{
    // Stopped before cancel runs: the dialog's own "close" handler, which would turn the
    // close into a close request, runs after this one.
    g_signal_stop_emission_by_name(dialog, "close");
    auto* escape = static_cast<escape_cancel*>(data);
    // The handler is called as if its dialog's Cancel button had run it, with the dialog in the
    // button's place.
    escape->cancel(dialog, escape->data);
}

void free_escape_cancel(gpointer data, GClosure*)
{
    // This destroy notify runs when the "close" handler is disconnected, for example when the
    // dialog is finalised, so the allocation lives exactly as long as the connection.
    g_free(data);
}

} // namespace

void escape_cancels(GtkWidget* dialog, dialog_handler cancel, gpointer data)
{
    // g_new leaves the memory uninitialised; the next line fills both fields.
    auto* escape = g_new(escape_cancel, 1);
    *escape = { cancel, data };
    g_signal_connect_data(
        dialog, "close", G_CALLBACK(close_cancels), escape, free_escape_cancel, GConnectFlags(0));
}

void add_box_label(GtkWidget* dialog, const char* text)
{
    GtkWidget* label = latin1_label(text);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_box_pack_start(GTK_BOX(content), label, TRUE, TRUE, 5);
    gtk_widget_show(label);
}

static GtkWidget* action_area(GtkWidget* dialog)
{
    // gtk_dialog_get_action_area is deprecated; the macros silence only this call's warning.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* area = gtk_dialog_get_action_area(GTK_DIALOG(dialog));
    G_GNUC_END_IGNORE_DEPRECATIONS
    return area;
}

void add_action_button(GtkWidget* dialog, GtkWidget* button)
{
    GtkWidget* area = action_area(dialog);
    // A button box ignores its children's expand flag unless its layout spreads them.
    gtk_button_box_set_layout(GTK_BUTTON_BOX(area), GTK_BUTTONBOX_EXPAND);
    // Expanding children under the EXPAND layout share the action area's width equally.
    gtk_box_pack_start(GTK_BOX(area), button, TRUE, TRUE, 0);
    gtk_widget_show(button);
}

void add_clicked_button(GtkWidget* dialog, const char* text, GCallback handler, gpointer data)
{
    GtkWidget* button = latin1_button(text);
    g_signal_connect(button, "clicked", handler, data);
    add_action_button(dialog, button);
}

void add_config_row(GtkWidget* dialog, const char* label_text, GtkWidget* value)
{
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 5);
    gtk_box_set_homogeneous(GTK_BOX(row), FALSE);
    GtkWidget* label = latin1_label(label_text);
    // Packing from the end puts the value at the right edge and the label just left of it, so
    // values line up on the right.
    gtk_box_pack_end(GTK_BOX(row), value, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(row), label, FALSE, FALSE, 5);
    gtk_widget_show(label);
    gtk_widget_show(value);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_box_pack_start(GTK_BOX(content), row, FALSE, FALSE, 5);
    gtk_widget_show(row);
}

int combo_fill(GtkWidget* combo, const char* const* texts, int count, const char* selected)
{
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), latin1_to_utf8(texts[i]).c_str());
        // The texts are compared as Latin-1 bytes, and only the first exact match becomes active.
        // With texts "A", "B", "B" and selected "B", index 1 is active.
        if (!shown && std::strcmp(texts[i], selected) == 0) {
            gtk_combo_box_set_active(GTK_COMBO_BOX(combo), i);
            shown = 1;
        }
    }
    // A combo with an entry shows the selected text even when no item matched, and then always
    // returns 1.
    if (gtk_combo_box_get_has_entry(GTK_COMBO_BOX(combo))) {
        GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
        gtk_entry_set_text(GTK_ENTRY(entry), latin1_to_utf8(selected).c_str());
        shown = 1;
    }
    return shown;
}

std::string combo_text(GtkWidget* combo)
{
    gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo));
    // Nothing active gives an empty string, so callers that must tell "none" apart check the
    // active index first.
    std::string latin1 = text ? utf8_to_latin1(text) : std::string();
    g_free(text);
    return latin1;
}
