// The Erase command: confirmation, the progress dialog, the worker and its poll.

#include "ui/erase.h"

#include <cstdint>
#include <new>

#include "app/batch.h"
#include "app/messages.h"
#include "link/pen.h"
#include "ui/boxes.h"
#include "ui/widgets.h"
#include "ui/worker.h"

namespace {

void build_erase_dialog(erase_job* job)
{
    // The job is bound to both handlers, so the dialog's "destroy" handler is the one place that
    // releases it.
    job->dialog = handled_dialog_new(
        G_CALLBACK(erase_window_delete), G_CALLBACK(erase_window_destroyed), job);
    GtkWidget* box = gtk_dialog_get_content_area(GTK_DIALOG(job->dialog));
    GtkWidget* explanation = latin1_label(msg(tclear_info));
    gtk_box_pack_start(GTK_BOX(box), explanation, FALSE, FALSE, 5);
    gtk_widget_show(explanation);
    job->progress_bar = new_activity_bar(job->dialog);
}

} // namespace

void ClearFlash(gpointer, guint, GtkWidget*)
{
    if (!Sicher(msg(tclear_title), msg(tclear_s1), nullptr, msg(tYes), msg(tNo)))
        return;
    // Placement new into g_malloc memory pairs with the explicit destructor and g_free in
    // erase_window_destroyed; the empty braces zero every field.
    auto* job = ::new (g_malloc(sizeof(erase_job))) erase_job {};
    job->timer = 0;
    build_erase_dialog(job);
    job->done = 0;
    // Until the poll is installed, timer stays 0, so a destroy before that point removes no
    // source.
    if (!start_worker(&job->thread, clear_flash_thread, job, job->dialog))
        return;
    job->timer = g_timeout_add(poll_interval_ms, erase_poll, job);
    show_unfocused(job->dialog);
}

gboolean erase_poll(gpointer data)
{
    auto* job = static_cast<erase_job*>(data);
    advance_activity_bar(job->progress_bar, &job->bar_value);
    if (job->done == 0)
        return TRUE;
    int result = 0;
    if (!join_worker(job->thread, &result))
        return TRUE;
    if (result != 1)
        show_response_and_wait(result);
    // Destroying the dialog runs erase_window_destroyed, which removes this source and frees job,
    // so returning TRUE does not keep the poll alive and job is not touched afterwards.
    gtk_widget_destroy(job->dialog);
    return TRUE;
}

// Returning TRUE stops the default handler, so a window-manager close leaves the dialog open.
gboolean erase_window_delete(GtkWidget*, GdkEvent*, gpointer)
{
    return TRUE;
}

void erase_window_destroyed(GtkWidget* dialog, gpointer data)
{
    auto* job = static_cast<erase_job*>(data);
    if (job->timer != 0)
        g_source_remove(job->timer);
    gtk_grab_remove(dialog);
    job->~erase_job();
    g_free(job);
}

void* clear_flash_thread(void* data)
{
    auto* job = static_cast<erase_job*>(data);
    intptr_t result = clear_flash();
    // done is set only after clear_flash has returned; its result leaves as the thread's exit
    // value, cast through intptr_t.
    job->done = 1;
    pthread_exit(reinterpret_cast<void*>(result));
}
