// Result messages, and batch runs of the built program against the virtual pen program.

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/state.h"
#include "tests/unit/export_texts.h"
#include "tests/unit/pen_program.h"
#include "tests/unit/run_program.h"

namespace {

// The lines of each code with a message, English and German (ISO-8859-1).
struct response_lines {
    int code;
    std::string english, german;
};

const response_lines responses[] = {
    { -4, "Not enough memory!\n", "Nicht gen\xFCgend Speicher!\n" },
    { -3,
        "Connection to QUILLEX failed.\n"
        "Please check the cabling and make sure \n"
        "that the QUILLEX is activated.\n",
        "Verbindung zum QUILLEX fehlgeschlagen.\n"
        "Bitte \xFC"
        "berpr\xFC"
        "fen Sie die Verkabelung und stellen Sie sicher, \n"
        "dass der QUILLEX eingeschaltet ist.\n" },
    { -2,
        "Access to the serial interface failed.\n"
        "Please make sure you have write and \n"
        "read access rights.\n",
        "Zugriff auf serielle Schnittstelle fehlgeschlagen.\n"
        "Bitte stellen Sie sicher, da\xDF Sie Schreib- und \n"
        "Leserechte besitzen.\n" },
    { -1,
        "Transmission error!\n"
        "Retry the transfer again \n"
        "at a lower speed. \n",
        "\xDC"
        "bertragungsfehler!\n"
        "Versuchen Sie, die \xDC"
        "bertragung bei einer geringeren \n"
        "Geschwindigkeit zu wiederholen.\n" },
    { 2, "Transfer interrupted by user request!\n",
        "\xDC"
        "bertragung auf Wunsch des Benutzers abgebrochen!\n" },
};

const response_lines& lines_of(int code)
{
    for (const response_lines& row : responses)
        if (row.code == code)
            return row;
    throw std::logic_error("no lines for this code");
}

std::string to_utf8(const std::string& latin1)
{
    gchar* converted = g_convert(latin1.data(), static_cast<gssize>(latin1.size()), "UTF-8",
        "ISO-8859-1", nullptr, nullptr, nullptr);
    std::string text = converted ? converted : "";
    g_free(converted);
    return text;
}

// What the response prints in batch mode, in a locale whose character set is not UTF-8.
std::string batch_response(int code, int language)
{
    std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    reset_root();
    SetDefaultPreferences();
    root.batch = 1;
    root.language = language;
    std::string text = capture_stderr([&] { show_response_and_wait(code); });
    std::setlocale(LC_CTYPE, saved.c_str());
    return text;
}

// A home whose preferences file sets the language only, so that reading it prints nothing.
struct pen_home : temp_home {
    explicit pen_home(bool german)
        : rc_text(german ? "Language: Deutsch\n" : "Language: English\n")
    {
        write_bytes(rc(), rc_text);
    }
    std::string rc_text;
};

program_run run_batch(
    const pen_home& home, const std::vector<std::string>& options, const std::string& locale = "C")
{
    run_setup setup;
    setup.home = home.path;
    setup.locale = locale;
    std::vector<std::string> args = { "-batch" };
    args.insert(args.end(), options.begin(), options.end());
    return run_qxlink(args, setup);
}

const std::vector<std::string> sample_scans
    = { "--text", "\\a02ab\\ncd", "--text", "\\a00\\xe9\\\\{}" };

} // namespace

TEST(Response, CodesWithoutMessagePrintNothingInEitherMode)
{
    for (int code : { 1, 0, 3, -5 }) {
        SCOPED_TRACE(code);
        EXPECT_EQ(batch_response(code, 1), "");
        root.batch = 0; // the message box is never reached
        EXPECT_EQ(capture_stderr([&] { show_response_and_wait(code); }), "");
    }
}

TEST(Response, BatchModePrintsEachCodesLinesExactly)
{
    for (const response_lines& row : responses) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(batch_response(row.code, 1), row.english);
        EXPECT_EQ(batch_response(row.code, 0), row.german);
    }
}

TEST(BatchRun, EachFormatOnStandardOutputByteForByte)
{
    struct format_case {
        const char* option;
        std::string expected;
    };
    const format_case cases[] = {
        { "ascii", "ab\ncd\xE9\\{}" },
        { "rtf", rtf_head + "\\fs24 ab" + rtf_par + "\\fs24 cd\\fs16 \\'e9\\\\\\{\\}" + rtf_tail },
        { "latex",
            latex_head + "\\large ab\n\ncd\\footnotesize \xE9$\\backslash$\\{{}\\}{}"
                + latex_tail },
    };
    pen_program pen(sample_scans);
    for (const format_case& c : cases) {
        SCOPED_TRACE(c.option);
        pen_home home(false);
        program_run run = run_batch(home, { "-d", pen.device, "-s", "115200", "-f", c.option });
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        std::string rc = read_bytes(home.rc());
        EXPECT_NE(rc.find("Device: " + pen.device + "\n"), std::string::npos) << rc;
        EXPECT_NE(rc.find("Speed: 115200\n"), std::string::npos) << rc;
        EXPECT_NE(rc.find(std::string("Save as: ") + c.option + "\n"), std::string::npos) << rc;
    }
}

TEST(BatchRun, FormatOfASuccessfulRunIsRememberedForTheNext)
{
    pen_program pen({ "--text", "x" });
    pen_home home(false);
    program_run first = run_batch(home, { "-d", pen.device, "-f", "rtf" });
    EXPECT_EQ(first.out, rtf_head + "\\fs16 x" + rtf_tail);
    EXPECT_EQ(first.status, 0);
    program_run second = run_batch(home, {});
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.status, 0);
}

TEST(BatchRun, PenWithoutScansSucceedsWithAnEmptyText)
{
    pen_program pen({});
    pen_home home(false);
    program_run ascii = run_batch(home, { "-d", pen.device, "-f", "ascii" });
    EXPECT_EQ(ascii.out, "");
    EXPECT_EQ(ascii.err, "");
    EXPECT_EQ(ascii.status, 0);
    program_run latex = run_batch(home, { "-d", pen.device, "-f", "latex" });
    EXPECT_EQ(latex.out, latex_head + latex_tail);
    EXPECT_EQ(latex.status, 0);
}

// Each failure prints its lines in the user's language, converted only for a UTF-8
// terminal, writes nothing on standard output, exits 1 and leaves the preferences file
// as it was although device, speed and format were given. A document named as the device
// keeps every byte.
struct failure_case {
    const char* name;
    int code;
    std::vector<std::string> pen_args; // no pen at all when empty
    bool document_as_device = false;
};

void PrintTo(const failure_case& c, std::ostream* os)
{
    *os << c.name;
}

class BatchFailure : public testing::TestWithParam<failure_case> { };

TEST_P(BatchFailure, PrintsItsLinesAndLeavesPreferences)
{
    const failure_case& c = GetParam();
    std::optional<pen_program> pen;
    document named;
    std::string device = c.document_as_device ? named.link : "/nonexistent-qx/tty";
    if (!c.pen_args.empty()) {
        pen.emplace(c.pen_args);
        device = pen->device;
    }
    const response_lines& lines = lines_of(c.code);
    struct variant {
        bool german;
        const char* locale;
        std::string expected;
    };
    const variant variants[] = {
        { false, "C", lines.english },
        { true, "C", lines.german },
        { true, "C.UTF-8", to_utf8(lines.german) },
    };
    for (const variant& v : variants) {
        SCOPED_TRACE(v.locale + std::string(v.german ? " german" : " english"));
        pen_home home(v.german);
        program_run run = run_batch(home, { "-d", device, "-s", "9600", "-f", "rtf" }, v.locale);
        EXPECT_EQ(run.err, v.expected);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(read_bytes(home.rc()), home.rc_text);
        EXPECT_EQ(read_bytes(named.file), document::text);
    }
}

INSTANTIATE_TEST_SUITE_P(BatchRun, BatchFailure,
    testing::Values(failure_case { "DeviceThatDoesNotOpen", -2, {} },
        failure_case { "DocumentAsTheDevice", -2, {}, true },
        failure_case { "SilentPen", -3, { "--text", "abc", "--fault", "silent" } },
        failure_case { "TransmissionError", -1, { "--text", "abc", "--fault", "checksum=0:100" } }),
    [](const testing::TestParamInfo<failure_case>& info) { return info.param.name; });

TEST(BatchRun, UtfLocaleLeavesTheExportInIso88591)
{
    pen_program pen({ "--text", "\\xe9\\xfc" });
    pen_home home(true);
    program_run run = run_batch(home, { "-d", pen.device }, "C.UTF-8");
    EXPECT_EQ(run.out, "\xE9\xFC");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

namespace {

// A batch run of the pen at `device` whose standard output is what `output` opens in the
// child (-1 when it cannot); SIGPIPE is left at its default, as a shell leaves it for the
// programs of a pipeline.
program_run run_batch_into(
    const pen_home& home, const std::string& device, const char* format, int (*output)())
{
    run_setup setup;
    setup.home = home.path;
    return run_in_child(
        [&] {
            int fd = output();
            if (fd < 0 || dup2(fd, 1) < 0)
                _exit(126);
            close(fd);
            std::signal(SIGPIPE, SIG_DFL);
            setenv("LC_ALL", "C", 1);
            execl(QXLINK_BIN, QXLINK_BIN, "-batch", "-d", device.c_str(), "-s", "115200", "-f",
                format, static_cast<char*>(nullptr));
            _exit(127);
        },
        setup);
}

int full_device()
{
    return open("/dev/full", O_WRONLY);
}

// A pipe whose reader has gone: `qxlink -batch | true`.
int closed_pipe()
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    close(ends[0]);
    return ends[1];
}

} // namespace

// Standard output on a full device: the export fails quietly and nothing is saved.
TEST(BatchRun, FailedWriteOfStandardOutputExitsOneSilently)
{
    pen_program pen({ "--text", "abc" });
    for (const char* format : { "ascii", "rtf", "latex" }) {
        SCOPED_TRACE(format);
        pen_home home(false);
        program_run run = run_batch_into(home, pen.device, format, full_device);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(read_bytes(home.rc()), home.rc_text);
    }
}

// A reader that closes the pipe before the text comes: the write fails, and the run ends
// as any failed write does, not by the signal.
TEST(BatchRun, ReaderThatClosesThePipeEndsTheRunWithStatusOne)
{
    std::vector<std::string> scans; // 3 KB of text
    for (int i = 0; i < 30; ++i)
        scans.insert(scans.end(), { "--text", std::string(100, 'a') });
    pen_program pen(scans);
    pen_home home(false);
    program_run run = run_batch_into(home, pen.device, "ascii", closed_pipe);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_bytes(home.rc()), home.rc_text);
}
