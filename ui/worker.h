// The frame that Read Text and Erase share: a worker thread and its progress dialog.
//
// Each command runs its pen operation on one joinable worker thread while a modal dialog
// with an activity bar stands over the main window. A poll on the main thread every
// poll_interval_ms moves the bar and, once the worker has said it is done, joins it; the
// worker's result code travels as its exit value.
#pragma once

#include <gtk/gtk.h>
#include <pthread.h>

// The activity bar's value runs 1, 2, ..., bar_upper, 0, 1, ...; each change pulses it.
constexpr int bar_upper = 50;
constexpr int poll_interval_ms = 200;

// Moves an activity bar one step: value + 1, back to 0 past bar_upper, and a pulse.
void advance_activity_bar(GtkWidget* bar, int* value);

// The activity bar of both progress dialogs, packed at the end of the content area.
GtkWidget* new_activity_bar(GtkWidget* dialog);

// Starts worker(job) as a joinable thread into *thread; 1 then. When the thread cannot be
// created, destroys the unshown dialog (its "destroy" handler frees the job), says that
// memory ran out and returns 0: the caller then touches the job no more.
int start_worker(pthread_t* thread, void* (*worker)(void*), void* job, GtkWidget* dialog);

// Joins a worker that has set its done flag: 1 with its result code in *result, 0 when the
// join failed.
int join_worker(pthread_t thread, int* result);
