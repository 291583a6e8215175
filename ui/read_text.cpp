// The Read Text command: questions, the progress dialog, the worker and its poll.

#include "ui/read_text.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "app/batch.h"
#include "app/latin1.h"
#include "app/messages.h"
#include "link/pen.h"
#include "link/transfer.h"
#include "ui/boxes.h"
#include "ui/main_window.h"
#include "ui/widgets.h"
#include "ui/worker.h"

namespace {

// The size of the counts line's buffer, in bytes including the NUL.
constexpr int counts_size = 100;

// 1 when the run may start: the buffer then holds what the new text is appended to.
int prepare_buffer()
{
    // An empty buffer needs no question.
    if (root.length == 0)
        return 1;
    // A true answer to the first question keeps the buffer, so the new text is appended.
    // Otherwise, unsaved text needs a second confirmation before setup_data runs.
    if (Sicher(nullptr, msg(tappend1), msg(tappend2), msg(tappend_yes), msg(tappend_no)))
        return 1;
    if (root.unsaved
        && !Sicher(msg(tover_title), msg(tover_s1), msg(tover_s2), msg(tYes), msg(tNo)))
        return 0;
    setup_data();
    return 1;
}

transfer_job* new_transfer_job()
{
    // Placement new in g_malloc memory, which value-initialises the job and constructs the atomic.
    // transfer_window_destroyed pairs it with an explicit destructor call and g_free.
    auto* job = ::new (g_malloc(sizeof(transfer_job))) transfer_job {};
    // A timer of 0 tells the destroy handler that no poll source is installed, which stays true if
    // the worker never starts.
    job->timer = 0;
    job->start_length = root.length;
    // Both lengths start equal, so the first counts line shows zero characters and zero scans.
    job->last_length = job->start_length;
    job->start_scans = root.scans;
    return job;
}

void build_transfer_dialog(transfer_job* job)
{
    job->dialog = handled_dialog_new(
        G_CALLBACK(transfer_window_delete), G_CALLBACK(transfer_window_destroyed), job);
    GtkWidget* box = gtk_dialog_get_content_area(GTK_DIALOG(job->dialog));

    GtkWidget* explanation = latin1_label(msg(tqxtransexpl));
    gtk_box_pack_start(GTK_BOX(box), explanation, FALSE, FALSE, 5);
    gtk_widget_show(explanation);

    char counts[counts_size];
    format_transfer_counts(counts, sizeof counts, job);
    job->counts_label = latin1_label(counts);
    gtk_box_pack_start(GTK_BOX(box), job->counts_label, FALSE, FALSE, 5);
    gtk_widget_show(job->counts_label);

    job->progress_bar = new_activity_bar(job->dialog);

    // Cancel only requests a break; the dialog stays until the poll sees the worker finish.
    add_clicked_button(job->dialog, msg(tCancel), G_CALLBACK(transfer_cancel_clicked), job);
}

void update_counts(transfer_job* job)
{
    int length = root.length;
    // The label is rewritten only when the worker has changed root.length since the last poll.
    if (length == job->last_length)
        return;
    job->last_length = length;
    char counts[counts_size];
    format_transfer_counts(counts, sizeof counts, job);
    gtk_label_set_text(GTK_LABEL(job->counts_label), latin1_to_utf8(counts).c_str());
}

// After the join: the result's message, the whole buffer in the view, the notice.
void finish_transfer(const transfer_job* job, int result)
{
    if (result != 1)
        show_response_and_wait(result);
    show_text_buffer();
    // A success that added nothing gets the no-data notice. For example, a run that starts and
    // ends at length 120 gets it.
    if (result == 1 && root.length == job->start_length)
        show_error_and_wait(msg(t_nodata), nullptr, nullptr);
}

} // namespace

int format_transfer_counts(char* buffer, int size, const transfer_job* job)
{
    // From start 100, last 250, 3 scans at start and 5 now, the line reads "150 <tBytes> / 2
    // <tScans>". The return value is snprintf's full length.
    return std::snprintf(buffer, size, "%d %s / %d %s", job->last_length - job->start_length,
        msg(tBytes), root.scans - job->start_scans, msg(tScans));
}

void TransferQX_PC(gpointer, guint, GtkWidget*)
{
    if (!prepare_buffer())
        return;
    transfer_job* job = new_transfer_job();
    build_transfer_dialog(job);
    // done is cleared before the worker exists, so the poll sees 1 only after read_text has
    // returned.
    job->done = 0;
    if (!start_worker(&job->thread, read_text_thread, job, job->dialog))
        return;
    // If start_worker fails, no poll is installed and timer stays 0.
    job->timer = g_timeout_add(poll_interval_ms, transfer_poll, job);
    show_unfocused(job->dialog);
}

gboolean transfer_poll(gpointer data)
{
    auto* job = static_cast<transfer_job*>(data);
    // While a break is pending, the bar and the counts stop moving.
    if (qxinterface_break == 0) {
        advance_activity_bar(job->progress_bar, &job->bar_value);
        update_counts(job);
    }
    if (job->done == 0)
        return TRUE;
    int result = 0;
    if (join_worker(job->thread, &result))
        finish_transfer(job, result);
    // The destroy handler removes this poll source and frees the job, so the TRUE return does not
    // keep the poll alive.
    gtk_widget_destroy(job->dialog);
    return TRUE;
}

void request_break()
{
    // Only the flag is set; the transfer ends when the worker returns.
    qxinterface_break = 1;
}

void transfer_cancel_clicked(GtkWidget*, gpointer)
{
    request_break();
}

gboolean transfer_window_delete(GtkWidget*, GdkEvent*, gpointer)
{
    request_break();
    // Returning TRUE keeps the window; it closes only through the poll.
    return TRUE;
}

void transfer_window_destroyed(GtkWidget* dialog, gpointer data)
{
    auto* job = static_cast<transfer_job*>(data);
    if (job->timer != 0)
        g_source_remove(job->timer);
    gtk_grab_remove(dialog);
    // An explicit destructor call pairs with the placement new in new_transfer_job.
    job->~transfer_job();
    g_free(job);
}

void* read_text_thread(void* data)
{
    auto* job = static_cast<transfer_job*>(data);
    // The int result travels as the thread's exit value through intptr_t, for join_worker to read
    // back.
    intptr_t result = read_text();
    // done is set after read_text has returned; until then, the poll keeps the dialog and the job
    // alive.
    job->done = 1;
    pthread_exit(reinterpret_cast<void*>(result));
}
