// The progress dialogs' activity bar and the start and join of their worker threads.

#include "ui/worker.h"

#include <cstdint>

#include "app/messages.h"
#include "ui/boxes.h"

void advance_activity_bar(GtkWidget* bar, int* value)
{
    *value = *value + 1 > bar_upper ? 0 : *value + 1;
    // Only the pulse moves the bar on screen; the counted value is not shown here and serves only
    // to cycle from 50 back to 0.
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar));
}

GtkWidget* new_activity_bar(GtkWidget* dialog)
{
    GtkWidget* bar = gtk_progress_bar_new();
    // Each pulse moves the bouncing block a tenth of the bar's length.
    gtk_progress_bar_set_pulse_step(GTK_PROGRESS_BAR(bar), 0.1);
    gtk_orientable_set_orientation(GTK_ORIENTABLE(bar), GTK_ORIENTATION_HORIZONTAL);
    gtk_progress_bar_set_inverted(GTK_PROGRESS_BAR(bar), FALSE);
    GtkWidget* box = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    // Packing at the end keeps the bar below anything packed at the start of the content area,
    // such as labels.
    gtk_box_pack_end(GTK_BOX(box), bar, FALSE, FALSE, 5);
    gtk_widget_show(bar);
    return bar;
}

int start_worker(pthread_t* thread, void* (*worker)(void*), void* job, GtkWidget* dialog)
{
    if (pthread_create(thread, nullptr, worker, job) == 0)
        return 1;
    // Destroying the dialog first removes its grab, so the error box can take input while it
    // waits.
    gtk_widget_destroy(dialog);
    show_error_and_wait(msg(tnomemory), nullptr, nullptr);
    return 0;
}

int join_worker(pthread_t thread, int* result)
{
    void* exit_value = nullptr;
    // On a failed join *result is left unchanged.
    if (pthread_join(thread, &exit_value) != 0)
        return 0;
    *result = static_cast<int>(reinterpret_cast<intptr_t>(exit_value));
    return 1;
}
