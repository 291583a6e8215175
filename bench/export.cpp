// The cost of an export: 1 MB and 8 MB of text in each format, written to a temporary
// file (the page cache, not the disk, for sizes like these).
//
// Prints the throughput of each size and the ratio of the 8 MB time to the 1 MB time;
// a cost that grows linearly with the text gives a ratio near 8.

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/state.h"
#include "export/export.h"

namespace {

constexpr int megabyte = 1 << 20;
constexpr int rounds = 5;

// Text like a scanned page: words, blanks, a line feed every 70 characters, now and then
// a character with an escape, and the size class changing every few words.
void fill_text(int length)
{
    g_free(root.text);
    g_free(root.attributes);
    root.capacity = length + 1;
    root.text = static_cast<unsigned char*>(g_malloc(root.capacity));
    root.attributes = static_cast<unsigned char*>(g_malloc(root.capacity));
    const char pattern[] = "The quick brown fox jumps over the lazy dog; caf\xE9 & cr\xE8me {50%} ";
    const int pattern_length = sizeof pattern - 1;
    for (int i = 0; i < length; ++i) {
        root.text[i] = i % 70 == 69 ? '\n' : pattern[i % pattern_length];
        root.attributes[i] = static_cast<unsigned char>((i / 200) & 3);
    }
    root.text[length] = 0;
    root.length = length;
}

// The best of a few rounds, in seconds.
double export_time(const char* path, int format, int length)
{
    fill_text(length);
    root.format = format;
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!ExportText(path, nullptr))
            std::fprintf(stderr, "export failed\n");
        auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(end - start).count());
    }
    return best;
}

} // namespace

int main()
{
    char path[] = "/tmp/qx-bench-export-XXXXXX";
    int fd = ::mkstemp(path);
    if (fd < 0)
        return 1;
    ::close(fd);
    reset_root();
    setup_data();
    SetDefaultPreferences();
    const char* names[] = { "ASCII", "RTF", "LaTeX" };
    std::printf("%-6s %12s %12s %12s %12s %8s\n", "format", "1 MB (ms)", "1 MB (MB/s)", "8 MB (ms)",
        "8 MB (MB/s)", "8MB/1MB");
    for (int format = 0; format < 3; ++format) {
        double small = export_time(path, format, megabyte);
        double large = export_time(path, format, 8 * megabyte);
        std::printf("%-6s %12.2f %12.1f %12.2f %12.1f %8.2f\n", names[format], small * 1e3,
            1 / small, large * 1e3, 8 / large, large / small);
    }
    ::unlink(path);
    return 0;
}
