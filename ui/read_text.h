// The Read Text command: the transfer on a worker thread under a progress dialog.
//
// `TransferQX_PC` asks whether new text is attached to or overwrites the text held, then
// starts `read_text` on a worker thread and shows a modal progress dialog. A 200 ms poll
// on the main thread moves the activity bar, rewrites the counts line when the character
// count has changed, and, once the worker has set `done`, joins it, reports its result,
// refills the text view and destroys the dialog. The dialog's "destroy" handler alone
// frees the job, and the dialog is destroyed only after the join (or before the worker
// was created), so the worker never writes to a freed job. Cancel and the window
// manager's close only set `qxinterface_break`.
#pragma once

#include <pthread.h>

#include <atomic>

#include "ui/menu_callback.h"

struct transfer_job {
    GtkWidget* dialog;
    GtkWidget* progress_bar;
    GtkWidget* counts_label;
    guint timer; // the poll's source id; 0 while none is installed
    int start_length; // root.length when the run started
    int last_length; // the character count the counts line shows
    int start_scans; // root.scans when the run started
    std::atomic<int> done; // set by the worker after read_text has returned
    pthread_t thread;
    int bar_value; // the activity bar's position, 0..bar_upper
};

MENU_COMMAND(TransferQX_PC);

// "<chars> Characters / <scans> Scans" of this run, at most size bytes with the NUL.
int format_transfer_counts(char* buffer, int size, const transfer_job* job);

gboolean transfer_poll(gpointer data);
void request_break();
void transfer_cancel_clicked(GtkWidget* button, gpointer data);
gboolean transfer_window_delete(GtkWidget* dialog, GdkEvent* event, gpointer data);
void transfer_window_destroyed(GtkWidget* dialog, gpointer data);
void* read_text_thread(void* data);
