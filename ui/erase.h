// The Erase command: the pen's memory cleared on a worker thread.
//
// After the user's confirmation `ClearFlash` starts `clear_flash` on a worker thread
// under a modal progress dialog that has no button and refuses the window manager's
// close. A 200 ms poll moves the activity bar and, once the worker has set `done`,
// joins it, reports a failure and destroys the dialog; a failed join is tried again at
// the next tick. The dialog's "destroy" handler alone frees the job, so the job outlives
// the worker. The text held on the PC is never touched.
#pragma once

#include <pthread.h>

#include <atomic>

#include "ui/menu_callback.h"

struct erase_job {
    GtkWidget* dialog;
    GtkWidget* progress_bar;
    guint timer; // the poll's source id; 0 while none is installed
    std::atomic<int> done; // set by the worker after clear_flash has returned
    pthread_t thread;
    int bar_value; // the activity bar's position
};

MENU_COMMAND(ClearFlash);

gboolean erase_poll(gpointer data);
gboolean erase_window_delete(GtkWidget* dialog, GdkEvent* event, gpointer data);
void erase_window_destroyed(GtkWidget* dialog, gpointer data);
void* clear_flash_thread(void* data);
