// The cost of a text transfer: 200 packets of 127 pairs at 115200 baud from the virtual
// pen.
//
// (a) The pen answers at once: the median time between two ACKs against the 1 ms pause
//     that follows each ACK (and against what usleep(1000) really takes here). Goal: at
//     most 1.10 times the pause.
// (b) The pen sends like a real 115200-baud line (11 bits a byte), so the pause after an
//     ACK overlaps the next packet on the wire. Goal: at least 98% of the throughput that
//     the line allows.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/state.h"
#include "link/pen.h"
#include "tests/vpen/vpen.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int packets = 200;
constexpr int pairs = 127;
constexpr int baud = 115200;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(clock_type::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double measured_pause()
{
    std::vector<double> pauses;
    for (int i = 0; i < 200; ++i) {
        clock_type::time_point start = clock_type::now();
        ::usleep(1000);
        pauses.push_back(seconds(clock_type::now() - start));
    }
    return median(pauses);
}

// Runs one read_text against a pen with the benchmark's scans; returns the line's events.
std::vector<vpen::Event> transfer(bool paced, int* result)
{
    vpen::Scan full;
    for (int i = 0; i < pairs; ++i)
        full.push_back(
            { static_cast<unsigned char>('a' + i % 26), static_cast<unsigned char>(i & 3) });
    vpen::VirtualPen pen;
    pen.set_scans(std::vector<vpen::Scan>(packets, full));
    pen.set_pacing(paced);
    pen.start();
    setup_data();
    set_device(pen.device().c_str());
    root.speed = baud;
    *result = read_text();
    pen.stop();
    return pen.events();
}

std::vector<clock_type::time_point> ack_times(const std::vector<vpen::Event>& events)
{
    std::vector<clock_type::time_point> times;
    for (const vpen::Event& event : events)
        if (!event.from_pen && event.byte == 0x05)
            times.push_back(event.time);
    return times;
}

bool check_run(const char* name, int result, const std::vector<clock_type::time_point>& acks)
{
    if (result == 1 && static_cast<int>(acks.size()) == packets && root.scans == packets)
        return true;
    std::printf("%s: transfer failed (result %d, %zu ACKs, %d scans)\n", name, result, acks.size(),
        root.scans.load());
    return false;
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT met";
}

bool at_once(double pause)
{
    int result = 0;
    std::vector<vpen::Event> events = transfer(false, &result);
    std::vector<clock_type::time_point> acks = ack_times(events);
    if (!check_run("(a)", result, acks))
        return false;
    std::vector<double> gaps;
    for (size_t i = 1; i < acks.size(); ++i)
        gaps.push_back(seconds(acks[i] - acks[i - 1]));
    double gap = median(gaps);
    std::printf("(a) pen answering at once\n");
    std::printf("    median time between two ACKs   %8.3f ms\n", gap * 1e3);
    std::printf("    against the nominal 1 ms pause %8.3f   (goal <= 1.10) -> %s\n", gap / 1e-3,
        verdict(gap / 1e-3 <= 1.10));
    std::printf("    against usleep(1000) measured  %8.3f   (goal <= 1.10) -> %s\n", gap / pause,
        verdict(gap / pause <= 1.10));
    return true;
}

bool line_paced()
{
    int result = 0;
    std::vector<vpen::Event> events = transfer(true, &result);
    std::vector<clock_type::time_point> acks = ack_times(events);
    if (!check_run("(b)", result, acks))
        return false;
    // From the first packet's first byte on the wire to the last ACK; the greeting's
    // reply and the wait after the text request are not part of the packet phase.
    double byte_time = 11.0 / baud;
    clock_type::time_point first {};
    long pen_bytes = 0;
    bool requested = false;
    for (const vpen::Event& event : events) {
        requested = requested || (!event.from_pen && event.byte == 0x04);
        if (!requested || !event.from_pen || event.time > acks.back())
            continue;
        if (pen_bytes == 0)
            first = event.time;
        ++pen_bytes;
    }
    double line_time = pen_bytes * byte_time;
    double took = seconds(acks.back() - first) + byte_time; // the first byte's own time
    double characters = static_cast<double>(packets) * pairs;
    std::printf("(b) pen paced like a %d-baud line\n", baud);
    std::printf("    %ld bytes from the pen in      %8.3f s (the line allows %.3f s)\n", pen_bytes,
        took, line_time);
    std::printf("    throughput                     %8.0f characters/s (line %.0f)\n",
        characters / took, characters / line_time);
    double share = 100.0 * line_time / took;
    std::printf("    share of the line's throughput %8.2f %% (goal >= 98 %%) -> %s\n", share,
        verdict(share >= 98.0));
    return true;
}

} // namespace

int main()
{
    reset_root();
    setup_data();
    SetDefaultPreferences();
    double pause = measured_pause();
    std::printf("%d packets of %d pairs at %d baud\n", packets, pairs, baud);
    std::printf("usleep(1000) takes                 %8.3f ms (median of 200)\n", pause * 1e3);
    bool ok = at_once(pause);
    ok = line_paced() && ok;
    return ok ? 0 : 1;
}
