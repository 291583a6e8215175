// Message, question and about boxes.
//
// A waiting box runs a GMainLoop of its own, and its "destroy" handler quits only that
// loop. Nested loops return innermost first, so when an older box is destroyed while a
// newer one waits, the older caller returns only after the newer loop has ended too.

#include "ui/boxes.h"

#include "app/latin1.h"
#include "app/messages.h"
#include "ui/widgets.h"

namespace {

// Shared by Sicher and its handlers; lives in Sicher's stack frame for its whole wait.
struct question_dialog {
    GtkWidget* dialog;
    int result;
    GMainLoop* loop;
};

void wait_dialog_destroyed(GtkWidget*, gpointer data)
{
    GtkWidget* dialog = static_cast<GtkWidget*>(data);
    gtk_grab_remove(dialog);
    g_main_loop_quit(static_cast<GMainLoop*>(g_object_get_data(G_OBJECT(dialog), "box-loop")));
}

void box_grab_removed(GtkWidget* dialog, gpointer)
{
    gtk_grab_remove(dialog);
}

void confirm_yes_clicked(GtkWidget*, gpointer data)
{
    question_dialog* question = static_cast<question_dialog*>(data);
    question->result = 1;
    gtk_widget_destroy(question->dialog);
}

void confirm_destroyed(GtkWidget*, gpointer data)
{
    question_dialog* question = static_cast<question_dialog*>(data);
    gtk_grab_remove(question->dialog);
    g_main_loop_quit(question->loop);
}

void version_destroyed(GtkWidget*, gpointer)
{
}

void set_content_border(GtkWidget* dialog)
{
    gtk_container_set_border_width(
        GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), 10);
}

void add_lines(GtkWidget* dialog, const char* line1, const char* line2, const char* line3)
{
    for (const char* line : { line1, line2, line3 })
        if (line)
            add_box_label(dialog, line);
}

// A button that destroys the box it is packed into.
void add_closing_button(GtkWidget* dialog, const char* label)
{
    GtkWidget* button = latin1_button(label);
    g_signal_connect_swapped(button, "clicked", G_CALLBACK(gtk_widget_destroy), dialog);
    add_action_button(dialog, button);
}

void run_box_loop(GMainLoop* loop)
{
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
}

} // namespace

void show_error_and_wait(const char* line1, const char* line2, const char* line3)
{
    GtkWidget* dialog = modal_dialog_new();
    set_content_border(dialog);
    add_lines(dialog, line1, line2, line3);
    GtkWidget* button = latin1_button("OK");
    g_signal_connect_swapped(button, "clicked", G_CALLBACK(gtk_widget_destroy), dialog);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_object_set_data(G_OBJECT(dialog), "box-loop", loop);
    g_signal_connect(dialog, "destroy", G_CALLBACK(wait_dialog_destroyed), dialog);
    add_action_button(dialog, button);
    show_unfocused(dialog);
    run_box_loop(loop);
}

// Not waiting, but modal like every box but the about box: the grab goes with the box.
void show_error(const char* line1, const char* line2, const char* line3)
{
    GtkWidget* dialog = modal_dialog_new();
    set_content_border(dialog);
    add_lines(dialog, line1, line2, line3);
    add_closing_button(dialog, msg(tOK));
    g_signal_connect(dialog, "destroy", G_CALLBACK(box_grab_removed), nullptr);
    show_unfocused(dialog);
}

int Sicher(const char* title, const char* line1, const char* line2, const char* yes_label,
    const char* no_label)
{
    question_dialog question = { nullptr, 0, nullptr };
    question.dialog = modal_dialog_new();
    set_content_border(question.dialog);
    if (title)
        set_latin1_title(question.dialog, title);
    add_lines(question.dialog, line1, line2, nullptr);

    add_clicked_button(question.dialog, yes_label, G_CALLBACK(confirm_yes_clicked), &question);
    add_closing_button(question.dialog, no_label);

    question.loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(question.dialog, "destroy", G_CALLBACK(confirm_destroyed), &question);
    show_unfocused(question.dialog);
    run_box_loop(question.loop);
    return question.result;
}

void rename_button(GtkWidget* button, const char* text)
{
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(button));
    if (child && GTK_IS_LABEL(child))
        gtk_label_set_text(GTK_LABEL(child), latin1_to_utf8(text).c_str());
}

void Version(gpointer, guint, GtkWidget*)
{
    GtkWidget* dialog = dialog_new();
    set_content_border(dialog);
    set_latin1_title(dialog, msg(tcr_title));
    char line[256];
    g_snprintf(line, formatted_line_bound, msg(tcr_s1), qx_version);
    add_lines(dialog, line, msg(tcr_s2), msg(tcr_s3));
    add_closing_button(dialog, msg(tOK));
    g_signal_connect(dialog, "destroy", G_CALLBACK(version_destroyed), nullptr);
    show_unfocused(dialog);
}
