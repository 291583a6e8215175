// Small widget helpers shared by the program's dialogs and boxes.
//
// The program's texts are ISO-8859-1; these helpers convert them to UTF-8 for the
// toolkit, and combo texts back, so no dialog handles the conversion itself. Every
// dialog is transient for the main window (when it exists); a modal one holds the
// toolkit's grab from its creation until its "destroy" handler removes it.
#pragma once

#include <gtk/gtk.h>

#include <string>

// A label or a button showing an ISO-8859-1 text.
GtkWidget* latin1_label(const char* text);
GtkWidget* latin1_button(const char* text);

// Sets a window's title from an ISO-8859-1 text.
void set_latin1_title(GtkWidget* window, const char* text);

// The window title and the about box's version line are formatted into 256 bytes with
// this bound, the terminating zero included: at most 254 characters.
constexpr int formatted_line_bound = 255;

// A new dialog, transient for root.main_window; modal_dialog_new also adds the grab at
// once. The caller removes the grab in the dialog's "destroy" handler.
GtkWidget* dialog_new();
GtkWidget* modal_dialog_new();

// The frame of the command dialogs: a modal dialog with its "delete-event" and "destroy"
// handlers connected with data and a content area with a border of 5. Not yet shown.
GtkWidget* handled_dialog_new(GCallback delete_handler, GCallback destroy_handler, gpointer data);

// Shows a window with no widget holding the keyboard focus. The toolkit would focus the
// first focusable widget, mostly the first button, so that Return or Space pressed at
// once would answer for the user; the focus comes with a click or with Tab.
void show_unfocused(GtkWidget* window);

// A handler of a dialog, given the widget that called it (a button, or the dialog) and
// its data.
using dialog_handler = void (*)(GtkWidget*, gpointer);

// Escape makes a dialog emit "close", which the toolkit turns into the window manager's
// close request. In a dialog whose close applies its settings, Escape runs
// cancel(dialog, data) instead, and no close request follows.
void escape_cancels(GtkWidget* dialog, dialog_handler cancel, gpointer data);

// A label packed at the start of the dialog's content area (expand, fill, padding 5)
// and shown.
void add_box_label(GtkWidget* dialog, const char* text);

// A button packed at the start of the dialog's action area (expand, fill, padding 0) and
// shown. The action area spreads its buttons over its whole width.
void add_action_button(GtkWidget* dialog, GtkWidget* button);

// A button showing an ISO-8859-1 text whose "clicked" calls handler with data, added as
// add_action_button adds it.
void add_clicked_button(GtkWidget* dialog, const char* text, GCallback handler, gpointer data);

// One setting row of a configuration dialog: the value at the row's end, the label
// before it, the row at the start of the content area. Shows all three.
void add_config_row(GtkWidget* dialog, const char* label_text, GtkWidget* value);

// Appends count ISO-8859-1 texts to a GtkComboBoxText and preselects `selected`: in a
// combo with an entry the entry shows it whatever it is; otherwise the first equal
// entry becomes active. Returns 1 when `selected` is shown, 0 when no entry equals it.
int combo_fill(GtkWidget* combo, const char* const* texts, int count, const char* selected);

// The combo's text (its entry's text, or the active entry) in ISO-8859-1; empty when
// nothing is chosen.
std::string combo_text(GtkWidget* combo);
