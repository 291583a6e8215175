// Entry of the window tests: the toolkit is initialised once for the whole program.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "tests/gui/gui_support.h"

bool run_until(const std::function<bool()>& condition, int timeout_ms)
{
    gint64 end = g_get_monotonic_time() + gint64(timeout_ms) * 1000;
    while (!condition()) {
        if (g_get_monotonic_time() > end)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    }
    return true;
}

void run_pending()
{
    while (g_main_context_iteration(nullptr, FALSE)) { }
}

#if defined(__SANITIZE_ADDRESS__)
// The toolkit and fontconfig keep caches for the life of the process; leak reports
// would name only them.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

// The virtual display refuses connections now and then while many test programs connect
// at once, so a failed connection is tried again for a few seconds.
static bool open_display(int* argc, char*** argv)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (gtk_init_check(argc, argv))
            return true;
        g_usleep(100000);
    }
    return false;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display; running them does.
    if (!testing::GTEST_FLAG(list_tests) && !open_display(&argc, &argv)) {
        std::fprintf(stderr, "no display: run the window tests under xvfb-run\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
