// qx-vpen: the virtual pen as a program, for tests that run qxlink itself.
//
// It creates a pseudo-terminal, serves as the pen on its master side until SIGTERM or
// SIGINT, then writes its log and exits 0. Once the pen is serving it prints the line's
// path (a link to the slave in a folder of the pen's own, gone when the pen ends) on
// standard output, one line, flushed; with --link it first makes PATH a symbolic link to
// the line (replacing what is there) and removes the link on exit.
//
//   qx-vpen [options]
//     --text TEXT        one scan (repeatable; scans are held in the order given)
//     --scans FILE       one scan per line of FILE (an empty line is an empty scan)
//     --attr N           attribute byte of characters without an \a escape (default 0)
//     --settings HEX     the 8 settings bytes as 16 hex digits: mode, menu language, text
//                        language, target language, free memory, battery, firmware major,
//                        firmware minor (default 0001010264030185)
//     --erase-delay S    seconds before the erase is answered (default 0)
//     --text-delay S     seconds between the text request and the first packet (0.25)
//     --pace             send like a real line at its current speed (11 bits a byte)
//     --fault FAULT      a fault, repeatable:
//         silent             no answer to anything
//         silent=CC          no answer to command byte CC (e.g. silent=0x07)
//         reply=CC:RR        answer command CC with byte RR (0x02: the reply's first byte)
//         settings-length=N  send only N bytes of the settings reply
//         checksum=I[:K]     packet I (0 first) with a bad checksum, first K sendings
//         short=I:N[:K]      packet I with only N body bytes, first K sendings
//         no-packet=I[:K]    packet I not sent at all, first K sendings
//         lead=I:BB[:K]      packet I led by byte BB, first K sendings
//         count=I:N[:K]      packet I announcing N pairs (N >= 128: oversize), K sendings
//         silent-after=I     nothing more after packet I is acknowledged
//         vanish-after=I     the line vanishes when packet I is acknowledged
//     --log FILE         on exit, one line per byte on the line:
//                        "SECONDS DIR 0xHH BAUD", SECONDS since the pen started, DIR "pc"
//                        for a byte the program wrote or "pen" for one the pen sent,
//                        BAUD the line's speed at that moment; then, if the pen took a
//                        settings write, "settings-write 0xMM 0xLL 0xTT 0xGG" (the last)
//     --link PATH        make PATH a symbolic link to the slave
//
// TEXT and the lines of FILE take escapes: \n line feed, \t tab, \\ backslash, \xHH any
// byte, \aHH the attribute byte of the characters that follow. Numbers take a 0x prefix.

#include <getopt.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/vpen/vpen.h"

namespace {

struct options {
    std::vector<std::string> texts; // escaped scans, in order
    int attribute = 0;
    std::array<unsigned char, 8> settings { 0x00, 0x01, 0x01, 0x02, 0x64, 0x03, 0x01, 0x85 };
    double erase_delay = 0;
    double text_delay = 0.25;
    bool pace = false;
    vpen::Faults faults;
    std::string log;
    std::string link;
};

bool parse_number(const char* text, long low, long high, long* value)
{
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 0);
    if (errno != 0 || end == text || *end != 0 || number < low || number > high)
        return false;
    *value = number;
    return true;
}

// Splits "A:B:C" into at most `count` numbers; returns how many were found, -1 on error.
int parse_numbers(const char* text, long* values, int count)
{
    std::string rest = text;
    int found = 0;
    while (found < count) {
        size_t colon = rest.find(':');
        std::string part = rest.substr(0, colon);
        if (!parse_number(part.c_str(), 0, 0xffff, &values[found]))
            return -1;
        ++found;
        if (colon == std::string::npos)
            return found;
        rest = rest.substr(colon + 1);
    }
    return -1;
}

bool add_packet_fault(
    vpen::Faults* faults, vpen::PacketFaultKind kind, const char* args, bool with_value)
{
    long values[3] = { 0, 0, 1 };
    int wanted = with_value ? 2 : 1;
    int found = parse_numbers(args, values, wanted + 1);
    if (found < wanted)
        return false;
    vpen::PacketFault fault;
    fault.packet = static_cast<int>(values[0]);
    fault.kind = kind;
    if (with_value) {
        fault.value = static_cast<int>(values[1]);
        fault.sendings = found > 2 ? static_cast<int>(values[2]) : 1;
    } else {
        fault.sendings = found > 1 ? static_cast<int>(values[1]) : 1;
    }
    faults->packets.push_back(fault);
    return true;
}

bool parse_fault(const char* fault_text, vpen::Faults* faults)
{
    std::string text = fault_text;
    size_t equals = text.find('=');
    std::string name = text.substr(0, equals);
    const char* args = equals == std::string::npos ? nullptr : fault_text + equals + 1;
    long values[2];
    if (name == "silent" && !args) {
        faults->silent = true;
        return true;
    }
    if (!args)
        return false;
    if (name == "silent") {
        if (!parse_number(args, 0, 255, values))
            return false;
        faults->silent_commands.insert(static_cast<unsigned char>(values[0]));
        return true;
    }
    if (name == "reply") {
        if (parse_numbers(args, values, 2) != 2 || values[0] > 255 || values[1] > 255)
            return false;
        faults->reply[static_cast<unsigned char>(values[0])]
            = static_cast<unsigned char>(values[1]);
        return true;
    }
    if (name == "settings-length") {
        if (!parse_number(args, 0, 9, values))
            return false;
        faults->settings_reply_length = static_cast<int>(values[0]);
        return true;
    }
    if (name == "silent-after" || name == "vanish-after") {
        if (!parse_number(args, 0, 1 << 20, values))
            return false;
        (name == "silent-after" ? faults->silent_after_packet : faults->vanish_after_packet)
            = static_cast<int>(values[0]);
        return true;
    }
    using kind = vpen::PacketFaultKind;
    if (name == "checksum")
        return add_packet_fault(faults, kind::bad_checksum, args, false);
    if (name == "no-packet")
        return add_packet_fault(faults, kind::no_packet, args, false);
    if (name == "short")
        return add_packet_fault(faults, kind::short_body, args, true);
    if (name == "lead")
        return add_packet_fault(faults, kind::wrong_lead, args, true);
    if (name == "count")
        return add_packet_fault(faults, kind::count, args, true);
    return false;
}

bool parse_settings(const char* hex, std::array<unsigned char, 8>* settings)
{
    if (std::strlen(hex) != 16)
        return false;
    for (int i = 0; i < 8; ++i) {
        char pair[3] = { hex[2 * i], hex[2 * i + 1], 0 };
        char* end = nullptr;
        long value = std::strtol(pair, &end, 16);
        if (*end != 0)
            return false;
        (*settings)[static_cast<size_t>(i)] = static_cast<unsigned char>(value);
    }
    return true;
}

bool read_scan_file(const char* path, std::vector<std::string>* texts)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line))
        texts->push_back(line);
    return true;
}

void usage()
{
    std::fputs("usage: qx-vpen [--text TEXT]... [--scans FILE] [--attr N] [--settings HEX]\n"
               "               [--erase-delay S] [--text-delay S] [--pace] [--fault FAULT]...\n"
               "               [--log FILE] [--link PATH]\n",
        stderr);
}

bool parse_options(int argc, char** argv, options* opts)
{
    static const option table[] = {
        { "text", required_argument, nullptr, 't' },
        { "scans", required_argument, nullptr, 's' },
        { "attr", required_argument, nullptr, 'a' },
        { "settings", required_argument, nullptr, 'S' },
        { "erase-delay", required_argument, nullptr, 'e' },
        { "text-delay", required_argument, nullptr, 'd' },
        { "pace", no_argument, nullptr, 'p' },
        { "fault", required_argument, nullptr, 'f' },
        { "log", required_argument, nullptr, 'l' },
        { "link", required_argument, nullptr, 'L' },
        { nullptr, 0, nullptr, 0 },
    };
    int option_char;
    long number;
    while ((option_char = getopt_long(argc, argv, "", table, nullptr)) != -1) {
        bool ok = true;
        switch (option_char) {
        case 't':
            opts->texts.push_back(optarg);
            break;
        case 's':
            ok = read_scan_file(optarg, &opts->texts);
            break;
        case 'a':
            ok = parse_number(optarg, 0, 255, &number);
            opts->attribute = static_cast<int>(number);
            break;
        case 'S':
            ok = parse_settings(optarg, &opts->settings);
            break;
        case 'e':
            opts->erase_delay = std::atof(optarg);
            break;
        case 'd':
            opts->text_delay = std::atof(optarg);
            break;
        case 'p':
            opts->pace = true;
            break;
        case 'f':
            ok = parse_fault(optarg, &opts->faults);
            break;
        case 'l':
            opts->log = optarg;
            break;
        case 'L':
            opts->link = optarg;
            break;
        default:
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "qx-vpen: bad option or value near \"%s\"\n",
                optarg ? optarg : argv[optind - 1]);
            return false;
        }
    }
    return optind == argc;
}

bool write_log(const vpen::VirtualPen& pen, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    for (const vpen::Event& event : pen.events()) {
        double seconds = std::chrono::duration<double>(event.time - pen.started()).count();
        std::fprintf(file, "%.6f %s 0x%02x %d\n", seconds, event.from_pen ? "pen" : "pc",
            event.byte, event.baud);
    }
    if (pen.settings_writes() > 0) {
        std::array<unsigned char, 4> written = pen.written_settings();
        std::fprintf(file, "settings-write 0x%02x 0x%02x 0x%02x 0x%02x\n", written[0], written[1],
            written[2], written[3]);
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    options opts;
    if (!parse_options(argc, argv, &opts)) {
        usage();
        return 2;
    }
    std::vector<vpen::Scan> scans;
    for (const std::string& text : opts.texts) {
        vpen::Scan scan;
        if (!vpen::parse_scan(text, static_cast<unsigned char>(opts.attribute), &scan)) {
            std::fprintf(stderr, "qx-vpen: bad escape in \"%s\"\n", text.c_str());
            return 2;
        }
        scans.push_back(scan);
    }

    // The signals are taken by sigwait below, never by a handler on the pen's thread.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    try {
        vpen::VirtualPen pen;
        pen.set_scans(scans);
        pen.set_settings(opts.settings);
        pen.set_faults(opts.faults);
        pen.set_erase_delay(opts.erase_delay);
        pen.set_text_delay(opts.text_delay);
        pen.set_pacing(opts.pace);
        pen.start();
        if (!opts.link.empty()) {
            ::unlink(opts.link.c_str());
            if (::symlink(pen.device().c_str(), opts.link.c_str()) != 0) {
                std::perror("qx-vpen: symlink");
                return 1;
            }
        }
        std::printf("%s\n", pen.device().c_str());
        std::fflush(stdout);

        int signal_number = 0;
        sigwait(&stop_signals, &signal_number);
        pen.stop();
        if (!opts.link.empty())
            ::unlink(opts.link.c_str());
        if (!opts.log.empty() && !write_log(pen, opts.log)) {
            std::perror("qx-vpen: log");
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qx-vpen: %s\n", error.what());
        return 1;
    }
    return 0;
}
