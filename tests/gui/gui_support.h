// Helpers for tests that build the real windows in-process.
#pragma once

#include <gtk/gtk.h>

#include <functional>

// Runs the main context until condition holds or timeout_ms pass; true if it held.
bool run_until(const std::function<bool()>& condition, int timeout_ms = 5000);

// Runs the main context for about ms milliseconds.
void run_for(int ms);
