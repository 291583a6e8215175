// The command line: accepted options in-process, and the built program's messages, exit
// statuses and its preferences file after help and option errors.

#include <getopt.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/latin1.h"
#include "app/messages.h"
#include "app/state.h"
#include "tests/unit/run_program.h"

namespace {

// The whole standard output of a help run with no preferences file, so the texts are English. Any
// change to an English usage text or to the column layout of the options must be made here too.
// The unknown-option tests expect this same text at the end of standard error.
const std::string usage_english = "Commandline options:\n"
                                  "  -h, -help:            This text.\n"
                                  "  -batch:               Batch mode: do not open window\n"
                                  "  -d, -device <device>: Interface name.\n"
                                  "  -s, -speed <speed>:   Speed (e.g. 38400)\n"
                                  "  -f, -format <format>: Output format\n";

// Standard error begins with exactly these two lines whenever a run starts from a home without a
// preferences file, naming the path that home.rc() gives.
std::string first_start_notice(const temp_home& home)
{
    return "Settings can not be loaded: " + home.rc() + "\nStarting with default values.\n";
}

// Runs the built program with its home set to the temporary directory, so the preferences file it
// reads is home.rc(). "C" is the default locale; the locale test passes "C.UTF-8" to see the
// terminal text converted.
program_run run_in(
    const temp_home& home, const std::vector<std::string>& args, const std::string& locale = "C")
{
    run_setup setup;
    setup.home = home.path;
    setup.locale = locale;
    return run_qxlink(args, setup);
}

// read_command_line on the defaults, with getopt's scan started afresh.
void parse(std::vector<std::string> args)
{
    // Each case starts from a reset record with the default preferences. The case table relies on
    // these: speed 38400, format 0, device /dev/ttyS1 and batch 0 wherever no option sets them.
    reset_root();
    SetDefaultPreferences();
    // argv[0] is the program name, so getopt starts scanning at the first real argument.
    args.insert(args.begin(), "qxlink");
    // The pointers point into the strings of args, a copy owned by this call, so they stay valid
    // until read_command_line returns. data() gives the non-const char* that argv needs.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // Ends argv with a null pointer, as main's argv is ended.
    argv.push_back(nullptr);
    // With the GNU C library, an optind of 0 restarts getopt completely, including the scan state
    // it keeps between calls. A value of 1 resets only the index, and the cases run one after
    // another in one process.
    optind = 0;
    // The count includes the program name but not the null terminator.
    read_command_line(static_cast<int>(args.size()), argv.data());
}

} // namespace

// What root must hold after parsing args: the fields each option sets, with batch as 0 or 1.
struct accepted_case {
    std::vector<std::string> args;
    int speed;
    int format;
    std::string device;
    int batch;
};

TEST(CommandLine, AcceptedOptionsSetTheirFields)
{
    // The default device, expected wherever the arguments give no -d.
    const std::string dev = "/dev/ttyS1";
    // These cases pin the following rules. Options may be abbreviated ("-sp", "-de", "-b") and
    // written with one or two dashes or with "=". A speed is read from its leading digits, so
    // "57600baud" and " 4800" pass. Format keywords match in any case, and "latex2e" gives 2. A
    // repeated option keeps its last value. A device of 100 characters is kept as its first 80.
    // Plain words are skipped, and after "--" nothing more is parsed, so the trailing "-x" is not
    // rejected.
    const accepted_case cases[] = {
        { { "-s", "300" }, 300, 0, dev, 0 },
        { { "-speed", "1200" }, 1200, 0, dev, 0 },
        { { "--speed=115200" }, 115200, 0, dev, 0 },
        { { "-sp", "9600" }, 9600, 0, dev, 0 },
        { { "-s", "57600baud" }, 57600, 0, dev, 0 },
        { { "-s", " 4800" }, 4800, 0, dev, 0 },
        { { "-s", "9600", "-s", "2400" }, 2400, 0, dev, 0 },
        { { "-f", "RTF" }, 38400, 1, dev, 0 },
        { { "-format=rtf", "-f", "latex2e" }, 38400, 2, dev, 0 },
        { { "-f", "latex", "--f", "ASCII" }, 38400, 0, dev, 0 },
        { { "-d", "/dev/ttyS0", "-d", "/dev/ttyS3" }, 38400, 0, "/dev/ttyS3", 0 },
        { { "-de", "/dev/ttyUSB0" }, 38400, 0, "/dev/ttyUSB0", 0 },
        { { "--device=" + std::string(100, 'd') }, 38400, 0, std::string(80, 'd'), 0 },
        { { "-b" }, 38400, 0, dev, 1 },
        { { "--batch" }, 38400, 0, dev, 1 },
        { { "scan.rtf", "-s", "19200", "other" }, 19200, 0, dev, 0 },
        { { "-s", "300", "--", "-s", "100", "-x" }, 300, 0, dev, 0 },
    };
    for (const accepted_case& c : cases) {
        // The printed argument list labels each failure, since one test runs all the cases.
        std::string shown = testing::PrintToString(c.args);
        parse(c.args);
        EXPECT_EQ(root.speed, c.speed) << shown;
        EXPECT_EQ(root.format, c.format) << shown;
        EXPECT_EQ(root.device, c.device) << shown;
        EXPECT_EQ(root.batch, c.batch) << shown;
    }
}

TEST(CommandLine, HelpPrintsTheUsageAndWritesNoFile)
{
    for (const char* option : { "-h", "-help", "--help", "-he" }) {
        // A fresh home for each spelling, so entries() sees only what this run left.
        temp_home home;
        // A plain argument before the option does not stop the help.
        program_run run = run_in(home, { "scan.rtf", option });
        // Help ends the run successfully.
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.out, usage_english) << option;
        // Standard error holds nothing but the missing-preferences notice.
        EXPECT_EQ(run.err, first_start_notice(home)) << option;
        // The help run ends without creating the preferences file or anything else in the home.
        EXPECT_TRUE(home.entries().empty()) << option;
    }
}

struct rejected_case {
    std::vector<std::string> args;
    std::string named; // the argument the message names
};

TEST(CommandLine, RejectedOptionIsNamedAndFollowedByTheUsage)
{
    // Rejections include an option missing its value ("-s", or "-speed" at the end) and a value
    // given to an option that takes none ("-batch=1", "--help=me"). Toolkit-style options such as
    // "--display" are rejected as well. In the last case "-x" comes before "-h", so the rejection
    // ends the run before help is reached.
    const rejected_case cases[] = {
        { { "-x" }, "-x" },
        { { "--colour=red" }, "--colour=red" },
        { { "-s" }, "-s" },
        { { "-d", "/dev/ttyS0", "-speed" }, "-speed" },
        { { "-batch=1" }, "-batch=1" },
        { { "-b=yes" }, "-b=yes" },
        { { "--help=me" }, "--help=me" },
        { { "--display", ":0" }, "--display" },
        { { "--g-fatal-warnings" }, "--g-fatal-warnings" },
        { { "file.txt", "-x", "-h" }, "-x" },
    };
    for (const rejected_case& c : cases) {
        std::string shown = testing::PrintToString(c.args);
        temp_home home;
        program_run run = run_in(home, c.args);
        EXPECT_EQ(run.status, 1) << shown;
        // The usage goes to standard error here, so standard output stays empty.
        EXPECT_EQ(run.out, "") << shown;
        // The notice, then the C library's own diagnostic line, then ours and the usage.
        std::string ours = "Option unknown: " + c.named + "\n" + usage_english;
        std::string notice = first_start_notice(home);
        // Standard error must be longer than the notice and our part together. This keeps the
        // diagnostic between them non-empty and stops the subtractions below from wrapping round.
        ASSERT_GT(run.err.size(), notice.size() + ours.size()) << shown << run.err;
        EXPECT_EQ(run.err.substr(0, notice.size()), notice) << shown;
        EXPECT_EQ(run.err.substr(run.err.size() - ours.size()), ours) << shown;
        // The diagnostic's wording comes from the C library and is not compared; only its shape is
        // checked.
        std::string diagnostic
            = run.err.substr(notice.size(), run.err.size() - notice.size() - ours.size());
        // The first line feed must be the last byte, so the diagnostic is exactly one line. For an
        // empty diagnostic both sides would be npos and the check would pass, which is why the
        // size assertion above is needed.
        EXPECT_EQ(diagnostic.find('\n'), diagnostic.size() - 1) << shown << diagnostic;
        EXPECT_TRUE(home.entries().empty()) << shown;
    }
}

struct value_case {
    std::vector<std::string> args;
    std::string message; // without a line feed
};

TEST(CommandLine, BadSpeedOrFormatEndsWithItsMessage)
{
    // A speed must be one of the accepted values: "100", "0x9600" and an empty value all fail. A
    // format must be one of the keywords, and a leading blank is not skipped. Among errors, the
    // first in argument order ends the run: the bad speed before "-h" or "-x", and the bad format
    // before the later bad speed.
    const value_case cases[] = {
        { { "-s", "100" }, "Wrong Speed: 100" },
        { { "-s", "0x9600" }, "Wrong Speed: 0x9600" },
        { { "--speed=" }, "Wrong Speed: " },
        { { "-f", "a" }, "Format unknown: a" },
        { { "-format", "doc" }, "Format unknown: doc" },
        { { "-s", "1", "-h" }, "Wrong Speed: 1" },
        { { "-sp", "9600", "-s", "1", "-x" }, "Wrong Speed: 1" },
        { { "-f", " rtf", "-s", "100" }, "Format unknown:  rtf" },
    };
    for (const value_case& c : cases) {
        std::string shown = testing::PrintToString(c.args);
        temp_home home;
        program_run run = run_in(home, c.args);
        EXPECT_EQ(run.status, 1) << shown;
        EXPECT_EQ(run.out, "") << shown;
        // Standard error is the notice followed by the message, with no line feed after the
        // message.
        EXPECT_EQ(run.err, first_start_notice(home) + c.message) << shown;
        EXPECT_TRUE(home.entries().empty()) << shown;
    }
}

TEST(CommandLine, FirstOptionToEndTheRunWins)
{
    temp_home home;
    // Help comes first, so the later bad speed and unknown option are never reported, and the run
    // ends with status 0.
    program_run run = run_in(home, { "-h", "-s", "1", "-x" });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, usage_english);
    EXPECT_EQ(run.err, first_start_notice(home));
}

TEST(CommandLine, PreferencesFileIsLeftAsItWas)
{
    temp_home home;
    // The third line holds a keyword the program rejects, which gives a known error line to look
    // for.
    const std::string old = "; my settings\nSpeed: 9600\nColour: red\n";
    for (std::vector<std::string> args : std::vector<std::vector<std::string>> {
             { "-h" }, { "-d", "/dev/ttyS0", "-s", "100" }, { "-f", "rtf", "-x" }, { "-s" } }) {
        // The file is rewritten before each run, so every run starts from the same bytes.
        write_bytes(home.rc(), old);
        program_run run = run_in(home, args);
        EXPECT_NE(
            run.err.find("Error in line 3: Wrong keyword:\n  Colour: red\n"), std::string::npos);
        // None of these runs writes the preferences back, whether it ends in help, a bad speed, an
        // unknown option or a missing value.
        EXPECT_EQ(read_bytes(home.rc()), old) << testing::PrintToString(args);
        // Nothing else appears beside the file.
        EXPECT_EQ(home.entries(), std::vector<std::string> { ".qxrc" });
    }
}

TEST(CommandLine, MessagesAreInTheLanguageOfThePreferencesFile)
{
    temp_home home;
    // Index 4 of each table is the language that tlanguages names "Italiano", so the messages are
    // expected from index 4.
    write_bytes(home.rc(), "Language: Italiano\n");
    program_run run = run_in(home, { "-s", "100" });
    EXPECT_EQ(run.status, 1);
    // With the file loaded there is no notice: standard error is only the Italian speed message
    // followed by the value.
    EXPECT_EQ(run.err, std::string(twrongspeed[4]) + ": 100");

    // Same home, so the Italian setting still holds for the unknown-option message and the usage
    // after it.
    run = run_in(home, { "-x" });
    EXPECT_NE(
        run.err.find(std::string(toption[4]) + ": -x\nOpzioni dei comandi:\n"), std::string::npos);
}

TEST(CommandLine, TerminalTextFollowsTheLocaleCharacterSet)
{
    // One run per case: the usage line and the echoed value are each expected in the bytes the
    // locale calls for.
    struct locale_case {
        std::string language_line;
        std::string locale;
        std::string usage_line; // expected on standard output
        std::string message; // expected on standard error
    };
    // Each pair differs only in the locale. Under "C" the expected text keeps the single
    // ISO-8859-1 bytes of the message tables and of the file. Under "C.UTF-8" each such byte
    // becomes its two-byte UTF-8 form. The German cases expect the German usage line, so the first
    // Language line takes effect. The second line's value is expected on standard error after ":
    // ".
    const locale_case cases[] = {
        { "Language: Fran\xE7"
          "ais\n",
            "C", "  -f, -format <format>: Format d'\xE9mission (ascii, rtf, latex)",
            "FRAN\xC7"
            "AIS" },
        { "Language: Fran\xE7"
          "ais\n",
            "C.UTF-8", "  -f, -format <format>: Format d'\xC3\xA9mission (ascii, rtf, latex)",
            "FRAN\xC3\x87"
            "AIS" },
        { "Language: Deutsch\n", "C",
            "  -batch:               Batch-Mode: kein Fenster \xF6"
            "ffnen.",
            "FRAN\xC7"
            "AIS" },
        { "Language: Deutsch\n", "C.UTF-8",
            "  -batch:               Batch-Mode: kein Fenster \xC3\xB6"
            "ffnen.",
            "FRAN\xC3\x87"
            "AIS" },
    };
    for (const locale_case& c : cases) {
        temp_home home;
        // Two Language lines: the case's own, then a fixed one whose value shows up on standard
        // error.
        write_bytes(home.rc(),
            c.language_line
                + "Language: FRAN\xC7"
                  "AIS\n");
        // Help ends the run after printing the usage in the file's language.
        program_run run = run_in(home, { "-h" }, c.locale);
        EXPECT_EQ(run.status, 0);
        // The usage line must appear whole, followed by its line feed.
        EXPECT_NE(run.out.find(c.usage_line + "\n"), std::string::npos) << c.locale << run.out;
        EXPECT_NE(run.err.find(": " + c.message + "\n"), std::string::npos) << c.locale << run.err;
        // The file itself keeps its ISO-8859-1 bytes.
        EXPECT_EQ(read_bytes(home.rc()),
            c.language_line
                + "Language: FRAN\xC7"
                  "AIS\n");
    }
}

TEST(CommandLine, ArgumentsAndPathsAreShownAsTyped)
{
    // Both already are in the terminal's character set: neither is converted again.
    temp_home parent;
    // The home directory's name holds non-ASCII bytes that are already UTF-8, and it lies inside
    // the parent temporary directory.
    std::string home = parent.file("jos\xC3\xA9");
    // The directory must exist, because the notice names it.
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    for (const char* locale : { "C", "C.UTF-8" }) {
        run_setup setup;
        setup.home = home;
        setup.locale = locale;
        // The format value, also UTF-8, is not a keyword, so the run ends with its message. Both
        // the value and the home path are expected byte for byte in either locale, unlike the
        // message texts, which the locale test shows converted.
        program_run run = run_qxlink({ "-f", "\xC3\xA9t\xC3\xA9" }, setup);
        EXPECT_EQ(run.err,
            "Settings can not be loaded: " + home
                + "/.qxrc\nStarting with default values.\n"
                  "Format unknown: \xC3\xA9t\xC3\xA9")
            << locale;
    }
}

TEST(CommandLine, DoubleDashEndsTheOptions)
{
    // Without options to reject, the run goes on to the toolkit, which finds no display.
    temp_home home;
    run_setup setup;
    setup.home = home.path;
    setup.quiet_leaks = true;
    // After "--", both "-x" and "-h" are plain arguments, so there is neither a rejection nor
    // help.
    program_run run = run_qxlink({ "--", "-x", "-h" }, setup);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The failure comes from the toolkit, not from the option parser.
    EXPECT_EQ(run.err.find("Option unknown"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot open display"), std::string::npos) << run.err;
    // access() fails, so the run did not create the preferences file before it stopped.
    EXPECT_NE(access(home.rc().c_str(), F_OK), 0);
}
