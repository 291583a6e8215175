// The command line: every option is a long one, taken with one dash or two, and may be
// abbreviated as far as it stays unambiguous. Options are handled in their order; a later
// one overrides an earlier one and the first bad one ends the process.

#include "app/cmdline.h"

#include <getopt.h>
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/latin1.h"
#include "app/messages.h"
#include "app/state.h"

namespace {

enum option_code {
    code_help = 0,
    code_batch = 1,
    code_device = 2,
    code_speed = 3,
    code_format = 4
};

const option option_table[] = {
    { "h", no_argument, nullptr, code_help },
    { "help", no_argument, nullptr, code_help },
    { "batch", no_argument, nullptr, code_batch },
    { "d", required_argument, nullptr, code_device },
    { "device", required_argument, nullptr, code_device },
    { "s", required_argument, nullptr, code_speed },
    { "speed", required_argument, nullptr, code_speed },
    { "f", required_argument, nullptr, code_format },
    { "format", required_argument, nullptr, code_format },
    { nullptr, 0, nullptr, 0 },
};

// The message in the terminal's character set, then the argument as the user typed it:
// it is in that character set already.
void report(message_table& table, const char* argument, const char* end)
{
    console_printf(stderr, "%s: ", msg(table));
    std::fputs(argument, stderr);
    std::fputs(end, stderr);
}

void take_speed(const char* value)
{
    long number = std::atol(value);
    for (int i = 0; i < speed_count; ++i) {
        if (number == get_speed(i)) {
            root.speed = get_speed(i);
            return;
        }
    }
    report(twrongspeed, value, "");
    std::exit(1);
}

void take_format(const char* value)
{
    for (int i = 0; i < 3; ++i) {
        const char* keyword = get_format_string_opt(i);
        if (g_ascii_strncasecmp(value, keyword, std::strlen(keyword)) == 0) {
            root.format = i;
            return;
        }
    }
    report(twrongformat, value, "");
    std::exit(1);
}

// The argument getopt has just passed over is the one it rejected.
[[noreturn]] void reject(char** argv)
{
    report(toption, argv[optind - 1], "\n");
    print_usage(stderr);
    std::exit(1);
}

} // namespace

void read_command_line(int argc, char** argv)
{
    int code;
    while ((code = getopt_long_only(argc, argv, "", option_table, nullptr)) != -1) {
        switch (code) {
        case code_help:
            print_usage(stdout);
            std::exit(0);
        case code_batch:
            root.batch = 1;
            break;
        case code_device:
            set_device(optarg);
            break;
        case code_speed:
            take_speed(optarg);
            break;
        case code_format:
            take_format(optarg);
            break;
        default:
            reject(argv);
        }
    }
}

void print_usage(FILE* stream)
{
    console_printf(stream, "%s\n", msg(tusage1));
    console_printf(stream, "  -h, -help:            %s\n", msg(tusage2));
    console_printf(stream, "  -batch:               %s\n", msg(tusage3));
    console_printf(stream, "  -d, -device <device>: %s\n", msg(tusage4));
    console_printf(stream, "  -s, -speed <speed>:   %s\n", msg(tusage5));
    console_printf(stream, "  -f, -format <format>: %s\n", msg(tusage6));
}
