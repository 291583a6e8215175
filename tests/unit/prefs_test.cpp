// The preferences file: reading with its value rules and messages, writing and its
// safety on failure, and the path.

#include <glib.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>

#include "app/latin1.h"
#include "app/messages.h"
#include "app/prefs.h"
#include "app/state.h"
#include "tests/unit/run_program.h"

namespace {

void start_up(const temp_home& home)
{
    setenv("HOME", home.path.c_str(), 1);
    reset_root();
    SetDefaultPreferences();
}

struct read_result {
    int result;
    std::string err;
};

// Reads `content` as the preferences file of a fresh home, from the defaults.
read_result read_file_text(const temp_home& home, const std::string& content)
{
    start_up(home);
    write_bytes(home.rc(), content);
    read_result read {};
    read.err = capture_stderr([&] { read.result = ReadPreferences(); });
    return read;
}

std::string passwd_home()
{
    const passwd* entry = getpwuid(getuid());
    return entry ? entry->pw_dir : "";
}

constexpr int cannot_set_up = 3; // the child's exit status when `set_up` fails

// A save of the defaults by a forked child set up as given (a file size limit, a user),
// after `set_up` has run in it. When that fails (an error number, not 0), the child
// prints the error and exits with cannot_set_up instead of saving.
program_run save_defaults_in_child(
    const run_setup& setup, const std::function<int()>& set_up = [] { return 0; })
{
    return run_in_child(
        [&] {
            if (int error = set_up()) {
                std::fputs(std::strerror(error), stderr);
                _exit(cannot_set_up);
            }
            reset_root();
            setup_data();
            SetDefaultPreferences();
            SavePreferences();
        },
        setup);
}

// A child that runs as user, with the user's own group only.
void run_as(run_setup& setup, const passwd& user)
{
    setup.gid = static_cast<int>(user.pw_gid);
    setup.uid = static_cast<int>(user.pw_uid);
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

const std::string default_file
    = "Language: English\nSpeed: 38400\nDevice: /dev/ttyS1\nSave as: ascii\nFilename: \n";

} // namespace

struct read_case {
    const char* name;
    std::string content;
    int language;
    int speed;
    std::string device;
    int format;
    std::string savename;
    std::string err;
};

void PrintTo(const read_case& c, std::ostream* os)
{
    *os << c.name;
}

class ReadValues : public testing::TestWithParam<read_case> { };

TEST_P(ReadValues, SetsTheSettingsAndReportsBadLines)
{
    const read_case& c = GetParam();
    temp_home home;
    read_result read = read_file_text(home, c.content);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.err, c.err);
    EXPECT_EQ(root.language, c.language);
    EXPECT_EQ(root.speed, c.speed);
    EXPECT_EQ(root.device, c.device);
    EXPECT_EQ(root.format, c.format);
    EXPECT_EQ(root.savename, c.savename);
}

const std::string dev = "/dev/ttyS1";
const std::string x80(80, 'x');

// Defaults unless a case says otherwise: English, 38400, /dev/ttyS1, ASCII, no file name.
INSTANTIATE_TEST_SUITE_P(Preferences, ReadValues,
    testing::Values(read_case { "Empty", "", 1, 38400, dev, 0, "", "" },
        read_case { "CommentsOnly", ";x: y\n\n;\n", 1, 38400, dev, 0, "", "" },
        read_case { "LowerCaseKeyword", "language: Deutsch\n", 1, 38400, dev, 0, "",
            "Error in line 1: Wrong keyword:\n  language: Deutsch\n" },
        read_case { "BlankBeforeColon", "Language :Deutsch\n", 1, 38400, dev, 0, "",
            "Error in line 1: Wrong keyword:\n  Language :Deutsch\n" },
        read_case { "LeadingBlank", " Speed: 9600\n", 1, 38400, dev, 0, "",
            "Error in line 1: Wrong keyword:\n   Speed: 9600\n" },
        read_case { "NoColon", "Language Deutsch\n", 1, 38400, dev, 0, "",
            "Error in line 1: No colon found\n" },
        read_case { "OnlyCarriageReturn", "\r\n", 1, 38400, dev, 0, "",
            "Error in line 1: No colon found\n" },
        read_case { "LanguageCapitals", "Language: ITALIANO\n", 4, 38400, dev, 0, "", "" },
        read_case { "LanguageTailIgnored", "Language:Italiano (it)\n", 4, 38400, dev, 0, "", "" },
        read_case { "LanguageAfterTab", "Language: \tespa\xF1ol\r\n", 3, 38400, dev, 0, "", "" },
        read_case { "LanguageOnlyAsciiFolded",
            "Language: FRAN\xE7"
            "AIS\n",
            2, 38400, dev, 0, "", "" },
        read_case { "LanguageLatinCapitalNotFolded",
            "Language: FRAN\xC7"
            "AIS\n",
            1, 38400, dev, 0, "",
            "Error in line 1: Language not recognised: FRAN\xC7"
            "AIS\n" },
        read_case { "SpeedDecimal", "Speed: 9600.0\n", 1, 9600, dev, 0, "", "" },
        read_case { "SpeedExponent", "Speed:9.6e3\r\n", 1, 9600, dev, 0, "", "" },
        read_case {
            "SpeedSinglePrecision", "Speed: 9600\nSpeed: 38400.001\n", 1, 38400, dev, 0, "", "" },
        read_case { "SpeedBeyondSinglePrecision", "Speed: 9600\nSpeed: 38400.002\n", 1, 9600, dev,
            0, "", "Error in line 2: Wrong Speed:  38400.002\n" },
        read_case { "SpeedNotInTable", "Speed: 500\n", 1, 38400, dev, 0, "",
            "Error in line 1: Wrong Speed:  500\n" },
        read_case { "SpeedNoNumber", "Speed:fast\n", 1, 38400, dev, 0, "",
            "Error in line 1: Wrong Speed: fast\n" },
        read_case {
            "SpeedLastLineWins", "Speed: 1200\nSpeed: 115200\n", 1, 115200, dev, 0, "", "" },
        read_case { "SpeedLastLineOpen", "Speed: 500", 1, 38400, dev, 0, "",
            "Error in line 1: Wrong Speed:  500" },
        read_case { "DeviceFirstWord", "Device: /dev/ttyS0 # serial port\n", 1, 38400, "/dev/ttyS0",
            0, "", "" },
        read_case { "DeviceEmpty", "Device:\nDevice: \t \n", 1, 38400, dev, 0, "", "" },
        read_case { "DeviceKeepsCarriageReturn", "Device: /dev/ttyUSB0\r\n", 1, 38400,
            "/dev/ttyUSB0\r", 0, "", "" },
        read_case {
            "DeviceCutTo80", "Device: " + std::string(100, 'x') + "\n", 1, 38400, x80, 0, "", "" },
        read_case { "FilenameFirstWord", "Filename: /home/user/my scans.rtf\n", 1, 38400, dev, 0,
            "/home/user/my", "" },
        read_case { "FormatCase", "Save as: RTF\n", 1, 38400, dev, 1, "", "" },
        read_case { "FormatPrefix", "Save as:\tlatex2e\r\n", 1, 38400, dev, 2, "", "" },
        read_case { "FormatUnknown", "Save as: rtf\nSave as:  doc\n", 1, 38400, dev, 1, "",
            "Error in line 2: Format unknown: doc\n" },
        read_case { "FormatShort", "Save as: a\n", 1, 38400, dev, 0, "",
            "Error in line 1: Format unknown: a\n" },
        read_case { "LinesCountCommentsAndEmptyLines", ";comment\n\nColour: red\n", 1, 38400, dev,
            0, "", "Error in line 3: Wrong keyword:\n  Colour: red\n" },
        read_case { "LongLineInTwoPieces", "Device: " + std::string(192, 'x') + "\nColour: red\n",
            1, 38400, x80, 0, "",
            "Error in line 2: No colon found\nError in line 3: Wrong keyword:\n  Colour: "
            "red\n" },
        read_case { "FilenameOf149", "Filename: " + std::string(149, 'f') + "\n", 1, 38400, dev, 0,
            std::string(149, 'f'), "" },
        read_case { "FilenameOf150", "Filename: " + std::string(150, 'f') + "\n", 1, 38400, dev, 0,
            std::string(149, 'f'), "Error in line 2: No colon found\n" },
        read_case { "ColonAfterFirstByteOfPiece",
            "Filename: " + std::string(149, 'f') + "Speed: 9600\n", 1, 9600, dev, 0,
            std::string(149, 'f'), "" }),
    [](const testing::TestParamInfo<read_case>& info) { return std::string(info.param.name); });

TEST(Preferences, MissingFileGivesTheNoticeAndKeepsTheDefaults)
{
    temp_home home;
    start_up(home);
    int result = 1;
    std::string err = capture_stderr([&] { result = ReadPreferences(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(
        err, "Settings can not be loaded: " + home.rc() + "\nStarting with default values.\n");
    EXPECT_EQ(root.speed, 38400);
    EXPECT_STREQ(root.device, "/dev/ttyS1");
}

TEST(Preferences, LanguageLineSwitchesTheMessagesOfLaterLines)
{
    temp_home home;
    read_result read = read_file_text(home,
        "Speed: 500\nLanguage: Italiano\nSpeed: 600\n"
        "Language: Klingon\n");
    EXPECT_EQ(root.language, 4);
    EXPECT_EQ(read.err,
        std::string("Error in line 1: Wrong Speed:  500\n") + terrorline[4] + " 3: "
            + twrongspeed[4] + ":  600\n" + terrorline[4] + " 4: " + twronglang[4] + ": Klingon\n");
}

TEST(Preferences, SaveWritesTheFiveLines)
{
    temp_home home;
    start_up(home);
    SavePreferences();
    EXPECT_EQ(read_bytes(home.rc()), default_file);

    root.language = 2;
    root.speed = 115200;
    set_device("/dev/ttyUSB0");
    root.format = 2;
    set_savename("/home/user/my scans.tex");
    write_bytes(home.rc(), ";old comment\nColour: red\nSpeed: 300\nSpeed: 300\n");
    std::string err = capture_stderr(SavePreferences);
    EXPECT_EQ(err, "");
    EXPECT_EQ(read_bytes(home.rc()),
        "Language: Fran\xE7"
        "ais\nSpeed: 115200\nDevice: /dev/ttyUSB0\nSave as: "
        "latex\nFilename: /home/user/my scans.tex\n");
    EXPECT_EQ(home.entries(), std::vector<std::string> { ".qxrc" });
}

TEST(Preferences, SavedFileReadsBackAsFarAsTheValuesAllow)
{
    temp_home home;
    start_up(home);
    for (int language = 0; language < language_count; ++language) {
        root.language = language;
        root.speed = 1200;
        set_device("");
        root.format = 1;
        set_savename("/tmp/a b.rtf");
        SavePreferences();
        SetDefaultPreferences();
        root.format = 0;
        set_savename("");
        std::string err = capture_stderr([] { EXPECT_EQ(ReadPreferences(), 1); });
        EXPECT_EQ(err, "");
        EXPECT_EQ(root.language, language);
        EXPECT_EQ(root.speed, 1200);
        EXPECT_STREQ(root.device, "/dev/ttyS1"); // the empty device was not taken
        EXPECT_EQ(root.format, 1);
        EXPECT_STREQ(root.savename, "/tmp/a");
    }
}

TEST(Preferences, SaveThatCannotReplaceTheFileReportsAndLeavesNoTrace)
{
    temp_home home;
    start_up(home);
    ASSERT_EQ(mkdir(home.rc().c_str(), 0755), 0);
    write_bytes(home.rc() + "/keep", "x");
    EXPECT_EQ(capture_stderr(SavePreferences), "Settings could not be saved: " + home.rc() + "\n");
    EXPECT_EQ(read_bytes(home.rc() + "/keep"), "x");
    EXPECT_EQ(home.entries(), std::vector<std::string> { ".qxrc" });

    std::string missing = home.file("gone");
    setenv("HOME", missing.c_str(), 1);
    EXPECT_EQ(
        capture_stderr(SavePreferences), "Settings could not be saved: " + missing + "/.qxrc\n");
    EXPECT_NE(access(missing.c_str(), F_OK), 0);

    temp_home looped; // a link to itself cannot be opened; it stays a link
    setenv("HOME", looped.path.c_str(), 1);
    ASSERT_EQ(symlink(looped.rc().c_str(), looped.rc().c_str()), 0);
    EXPECT_EQ(
        capture_stderr(SavePreferences), "Settings could not be saved: " + looped.rc() + "\n");
    struct stat link;
    ASSERT_EQ(lstat(looped.rc().c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(looped.entries(), std::vector<std::string> { ".qxrc" });
}

// A full disk keeps the old file, and leaves no file where there was none.
TEST(Preferences, SaveOnAFullDiskKeepsTheOldFile)
{
    for (bool had_file : { true, false }) {
        temp_home home;
        const std::string old = ";mine\nSpeed: 9600\n";
        if (had_file)
            write_bytes(home.rc(), old);
        std::vector<std::string> entries = home.entries();
        for (long limit : { 0L, 20L }) {
            SCOPED_TRACE(std::to_string(limit) + (had_file ? " bytes, old file" : " bytes"));
            run_setup setup;
            setup.home = home.path;
            setup.file_size_limit = limit;
            program_run run = save_defaults_in_child(setup);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "Settings could not be saved: " + home.rc() + "\n");
            if (had_file) {
                EXPECT_EQ(read_bytes(home.rc()), old);
            }
            EXPECT_EQ(home.entries(), entries);
        }
    }
}

TEST(Preferences, SaveKeepsALinkedFileAndItsMode)
{
    temp_home home;
    start_up(home);
    std::string target = home.file("dotfiles");
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    target += "/qxrc";
    write_bytes(target, "Speed: 300\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink(target.c_str(), home.rc().c_str()), 0);
    SavePreferences();
    struct stat link, file;
    ASSERT_EQ(lstat(home.rc().c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(stat(target.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0640u);
    EXPECT_EQ(read_bytes(target), default_file);
}

TEST(Preferences, SaveWritesThroughALinkToAPipeInsteadOfReplacingIt)
{
    temp_home home;
    start_up(home);
    std::string pipe = home.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(symlink(pipe.c_str(), home.rc().c_str()), 0);
    std::string received;
    std::thread reader([&] { received = read_bytes(pipe); });
    std::string err = capture_stderr(SavePreferences);
    // Should the save not have opened the pipe, this lets the reader end.
    int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        close(fd);
    reader.join();
    EXPECT_EQ(err, "");
    EXPECT_EQ(received, default_file);
    struct stat file;
    ASSERT_EQ(lstat(pipe.c_str(), &file), 0);
    EXPECT_TRUE(S_ISFIFO(file.st_mode));
    EXPECT_EQ(home.entries().size(), 2u);
}

// A save through a link whose target does not exist yet creates the target, as opening
// the link for writing does, and keeps the link.
TEST(Preferences, SaveThroughADanglingLinkCreatesItsTarget)
{
    for (bool relative : { true, false }) {
        temp_home home;
        start_up(home);
        ASSERT_EQ(mkdir(home.file("dotfiles").c_str(), 0755), 0);
        std::string target = relative ? "dotfiles/qxrc" : home.file("dotfiles/qxrc");
        SCOPED_TRACE(target);
        ASSERT_EQ(symlink(target.c_str(), home.rc().c_str()), 0);
        EXPECT_EQ(capture_stderr(SavePreferences), "");
        struct stat link;
        ASSERT_EQ(lstat(home.rc().c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
        EXPECT_EQ(read_bytes(home.file("dotfiles/qxrc")), default_file);
        EXPECT_EQ(home.entries().size(), 2u);
    }
}

// A file its user may not write stays as it is, the same file with its comments, and the
// save is reported. Run as an ordinary user: the super-user may write any file.
TEST(Preferences, WriteProtectedFileIsReportedAndKept)
{
    temp_home home;
    const std::string old = ";mine, read-only\nSpeed: 9600\n";
    write_bytes(home.rc(), old);
    ASSERT_EQ(chmod(home.rc().c_str(), 0444), 0);
    run_setup setup;
    setup.home = home.path;
    if (getuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        run_as(setup, *nobody);
        ASSERT_EQ(chown(home.path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(chown(home.rc().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    struct stat before, after;
    ASSERT_EQ(stat(home.rc().c_str(), &before), 0);
    program_run run = save_defaults_in_child(setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Settings could not be saved: " + home.rc() + "\n");
    ASSERT_EQ(stat(home.rc().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    EXPECT_EQ(read_bytes(home.rc()), old);
    EXPECT_EQ(home.entries(), std::vector<std::string> { ".qxrc" });
}

// A save keeps the file what it was, owner, group, bits and other names included, where
// the kernel lets its user open it for writing, and only there.
enum class saver {
    self, // whoever runs the tests
    root, // the super-user
    nobody, // "nobody" with its own group only, in files the super-user set up
};

struct keep_case {
    const char* name;
    saver by;
    bool saved;
    // Sets up the home; returns the names that must show the text, the file's own first.
    std::function<std::vector<std::string>(const temp_home&, const passwd&)> make;
};

void PrintTo(const keep_case& c, std::ostream* os)
{
    *os << c.name;
}

// A chain of count links from .qxrc to the file "target".
std::vector<std::string> link_chain(const temp_home& home, int count)
{
    write_bytes(home.file("target"), ";mine\n");
    std::string next = "target";
    for (int i = count; i > 1; --i) {
        std::string name = "link" + std::to_string(i);
        EXPECT_EQ(symlink(next.c_str(), home.file(name).c_str()), 0);
        next = name;
    }
    EXPECT_EQ(symlink(next.c_str(), home.rc().c_str()), 0);
    return { home.file("target") };
}

constexpr unsigned other_id = 4242; // a user other than "nobody", and a group it is not in

const keep_case keep_cases[] = {
    { "RootKeepsTheUsersOwnerAndGroup", saver::root, true,
        [](const temp_home& home, const passwd& user) -> std::vector<std::string> {
            write_bytes(home.rc(), ";mine\n");
            EXPECT_EQ(chown(home.rc().c_str(), user.pw_uid, user.pw_gid), 0);
            EXPECT_EQ(chmod(home.rc().c_str(), 0604), 0);
            return { home.rc() };
        } },
    { "GroupTheUserIsNoMemberOf", saver::nobody, true,
        [](const temp_home& home, const passwd& user) -> std::vector<std::string> {
            EXPECT_EQ(chown(home.path.c_str(), user.pw_uid, user.pw_gid), 0);
            write_bytes(home.rc(), ";mine\n");
            EXPECT_EQ(chown(home.rc().c_str(), user.pw_uid, other_id), 0);
            EXPECT_EQ(chmod(home.rc().c_str(), 0660), 0);
            return { home.rc() };
        } },
    { "BothNamesOfAHardLink", saver::self, true,
        [](const temp_home& home, const passwd&) -> std::vector<std::string> {
            write_bytes(home.rc(), ";mine\n");
            EXPECT_EQ(link(home.rc().c_str(), home.file("other").c_str()), 0);
            return { home.rc(), home.file("other") };
        } },
    { "WritableFileInAFolderWithoutRoom", saver::nobody, true,
        [](const temp_home& home, const passwd& user) -> std::vector<std::string> {
            EXPECT_EQ(chmod(home.path.c_str(), 0755), 0); // the super-user's
            write_bytes(home.rc(), ";mine\n");
            EXPECT_EQ(chown(home.rc().c_str(), user.pw_uid, user.pw_gid), 0);
            return { home.rc() };
        } },
    { "FortyLinks", saver::self, true,
        [](const temp_home& home, const passwd&) { return link_chain(home, 40); } },
    { "FortyOneLinks", saver::self, false,
        [](const temp_home& home, const passwd&) { return link_chain(home, 41); } },
};

class SaveKeeps : public testing::TestWithParam<keep_case> { };

TEST_P(SaveKeeps, TheFileWhatItWas)
{
    const keep_case& c = GetParam();
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    if (c.by != saver::self && getuid() != 0)
        GTEST_SKIP() << "needs the super-user";
    temp_home home;
    std::vector<std::string> names = c.make(home, *nobody);
    ASSERT_FALSE(testing::Test::HasFailure());
    struct stat before, link_before;
    ASSERT_EQ(stat(names[0].c_str(), &before), 0);
    ASSERT_EQ(lstat(home.rc().c_str(), &link_before), 0);
    std::vector<std::string> entries = sorted(home.entries());

    run_setup setup;
    setup.home = home.path;
    if (c.by == saver::nobody)
        run_as(setup, *nobody);
    program_run run = save_defaults_in_child(setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.saved ? "" : "Settings could not be saved: " + home.rc() + "\n");
    for (const std::string& name : names)
        EXPECT_EQ(read_bytes(name), c.saved ? default_file : ";mine\n") << name;

    struct stat after, link_after;
    ASSERT_EQ(stat(names[0].c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    ASSERT_EQ(lstat(home.rc().c_str(), &link_after), 0);
    EXPECT_EQ(S_ISLNK(link_after.st_mode), S_ISLNK(link_before.st_mode));
    EXPECT_EQ(sorted(home.entries()), entries);
}

INSTANTIATE_TEST_SUITE_P(Preferences, SaveKeeps, testing::ValuesIn(keep_cases),
    [](const testing::TestParamInfo<keep_case>& info) { return std::string(info.param.name); });

// The run saved the text into file itself, said nothing, and left the folder of home with
// the given names only.
void expect_saved_in_place(const program_run& run, const temp_home& home, const std::string& file,
    const std::vector<std::string>& entries)
{
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_bytes(file), default_file);
    EXPECT_EQ(home.entries(), entries);
}

// A file mounted over ~/.qxrc refuses the rename of a new file over it. The mount is made
// in the child's own mount namespace, so nothing outlives the test.
TEST(Preferences, SaveWritesAFileMountedOverTheNameInPlace)
{
    temp_home home, elsewhere;
    std::string mounted = elsewhere.file("rc");
    write_bytes(mounted, "; old\n");
    write_bytes(home.rc(), "");
    run_setup setup;
    setup.home = home.path;
    program_run run = save_defaults_in_child(setup, [&] {
        bool mounted_over = unshare(CLONE_NEWNS) == 0
            && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && mount(mounted.c_str(), home.rc().c_str(), nullptr, MS_BIND, nullptr) == 0;
        return mounted_over ? 0 : errno;
    });
    if (run.status == cannot_set_up)
        GTEST_SKIP() << "cannot mount a file in a mount namespace here: " << run.err;
    expect_saved_in_place(run, elsewhere, mounted, { "rc" });
    EXPECT_EQ(read_bytes(home.rc()), "");
    EXPECT_EQ(home.entries(), std::vector<std::string> { ".qxrc" });
}

// Sets or clears the append-only attribute of an open folder: 0, or the error.
int set_append_only(int folder, bool on)
{
    int flags = 0;
    if (ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0)
        return errno;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    return ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0 ? 0 : errno;
}

// The append-only attribute of a folder, set for the scope where the machine allows it.
struct append_only {
    explicit append_only(const std::string& path)
        : folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , error(folder < 0 ? errno : set_append_only(folder, true))
    {
    }
    ~append_only()
    {
        if (error == 0)
            set_append_only(folder, false);
        if (folder >= 0)
            close(folder);
    }
    append_only(const append_only&) = delete;
    append_only& operator=(const append_only&) = delete;
    int folder;
    int error;
};

// A folder that lets a file be made in it but neither renamed over another nor removed
// gets no new file: the file is written in place, and no copy is left beside it, also
// where the saving user may search the folder but not read it.
struct append_only_case {
    const char* name;
    bool unreadable; // mode 0333, owned by "nobody" and saved as it, no file before
};

void PrintTo(const append_only_case& c, std::ostream* os)
{
    *os << c.name;
}

class SaveInAnAppendOnlyFolder : public testing::TestWithParam<append_only_case> { };

TEST_P(SaveInAnAppendOnlyFolder, LeavesNoCopyBesideTheFile)
{
    temp_home home;
    run_setup setup;
    setup.home = home.path;
    if (GetParam().unreadable) {
        if (getuid() != 0)
            GTEST_SKIP() << "needs the super-user to save as another user";
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(chown(home.path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(chmod(home.path.c_str(), 0333), 0);
        run_as(setup, *nobody);
    } else {
        write_bytes(home.rc(), "; old\n");
    }
    append_only attribute(home.path); // after the owner and bits, which it would freeze
    if (attribute.error != 0)
        GTEST_SKIP() << "cannot make a folder append-only here: " << std::strerror(attribute.error);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("save " + std::to_string(run));
        expect_saved_in_place(save_defaults_in_child(setup), home, home.rc(), { ".qxrc" });
    }
}

INSTANTIATE_TEST_SUITE_P(Preferences, SaveInAnAppendOnlyFolder,
    testing::Values(append_only_case { "ReadableByItsUser", false },
        append_only_case { "OnlySearchableByItsUser", true }),
    [](const testing::TestParamInfo<append_only_case>& info) { return info.param.name; });

#if defined(__x86_64__)
constexpr unsigned filter_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned filter_arch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned filter_arch = 0; // no filter for this machine: its cases are skipped
#endif

// Makes the given system calls fail with error in this process from now on, through a
// seccomp filter. 0, or the error that refused the filter.
int fail_calls(const std::vector<long>& calls, int error)
{
    if (filter_arch == 0)
        return ENOSYS;
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, filter_arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (long call : calls) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K,
            SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter { static_cast<unsigned short>(program.size()), program.data() };
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        return errno;
    return 0;
}

const std::vector<long> rename_calls = {
#ifdef SYS_rename
    SYS_rename,
#endif
    SYS_renameat, SYS_renameat2
};

// One system call of the save fails as a file system can make it fail. A rename refused
// for the name writes the same file in place; a full or failing file system keeps the old
// file byte for byte; a sync that fails in place is reported.
struct forced_failure {
    const char* name;
    std::vector<long> calls;
    int error;
    bool hard_link; // .qxrc has a second name, so that the save writes in place
    bool saved;
};

void PrintTo(const forced_failure& c, std::ostream* os)
{
    *os << c.name;
}

class SaveWhenACallFails : public testing::TestWithParam<forced_failure> { };

TEST_P(SaveWhenACallFails, SavesInPlaceOrKeepsTheOldFile)
{
    const forced_failure& c = GetParam();
    temp_home home;
    const std::string old = "; mine\n";
    write_bytes(home.rc(), old);
    if (c.hard_link) {
        ASSERT_EQ(link(home.rc().c_str(), home.file("other").c_str()), 0);
    }
    struct stat before, after;
    ASSERT_EQ(stat(home.rc().c_str(), &before), 0);
    std::vector<std::string> entries = sorted(home.entries());
    run_setup setup;
    setup.home = home.path;
    program_run run = save_defaults_in_child(setup, [&] { return fail_calls(c.calls, c.error); });
    if (run.status == cannot_set_up)
        GTEST_SKIP() << "cannot install a seccomp filter here: " << run.err;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.saved ? "" : "Settings could not be saved: " + home.rc() + "\n");
    if (!c.hard_link) {
        EXPECT_EQ(read_bytes(home.rc()), c.saved ? default_file : old);
    }
    ASSERT_EQ(stat(home.rc().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(sorted(home.entries()), entries);
}

INSTANTIATE_TEST_SUITE_P(Preferences, SaveWhenACallFails,
    testing::Values(forced_failure { "RenameRefusedForTheName", rename_calls, EBUSY, false, true },
        forced_failure { "RenameOnAFullDisk", rename_calls, ENOSPC, false, false },
        forced_failure { "RenameOnAFailingDisk", rename_calls, EIO, false, false },
        forced_failure { "SyncInPlaceOnAFailingDisk", { SYS_fsync }, EIO, true, false }),
    [](const testing::TestParamInfo<forced_failure>& info) {
        return std::string(info.param.name);
    });

// With the kernel's link protection on, a link in a shared sticky folder that another
// user planted is not followed: the save is refused as the read is. The protection is
// the machine's setting; the test only runs where it is on.
TEST(Preferences, SaveFollowsNoLinkTheKernelProtects)
{
    if (read_bytes("/proc/sys/fs/protected_symlinks") != "1\n" || getuid() != 0)
        GTEST_SKIP() << "needs fs.protected_symlinks on and the super-user";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    temp_home top;
    std::string home = top.file("home"), shared = top.file("shared"),
                notes = top.file("mine/notes");
    ASSERT_EQ(chmod(top.path.c_str(), 0755), 0);
    for (const std::string& own : { home, top.file("mine") }) {
        ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
        ASSERT_EQ(chown(own.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    write_bytes(notes, "precious\n");
    ASSERT_EQ(chown(notes.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(symlink((shared + "/qxrc").c_str(), (home + "/.qxrc").c_str()), 0);
    ASSERT_EQ(lchown((home + "/.qxrc").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(symlink(notes.c_str(), (shared + "/qxrc").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/qxrc").c_str(), other_id, other_id), 0);

    run_setup setup;
    setup.home = home;
    run_as(setup, *nobody);
    program_run run = save_defaults_in_child(setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Settings could not be saved: " + home + "/.qxrc\n");
    EXPECT_EQ(read_bytes(notes), "precious\n");
}

TEST(Preferences, PathFallsBackToThePasswordEntry)
{
    const std::string fallback = passwd_home() + "/.qxrc";
    struct path_case {
        std::optional<std::string> home;
        std::string path;
    };
    const path_case cases[] = {
        { "/home/user", "/home/user/.qxrc" },
        { "", "/.qxrc" },
        { std::string(4088, 'h'), std::string(4088, 'h') + "/.qxrc" },
        { std::string(4089, 'h'), fallback },
        { std::string(5000, 'h'), fallback },
        { std::nullopt, fallback },
    };
    for (const path_case& c : cases) {
        if (c.home)
            setenv("HOME", c.home->c_str(), 1);
        else
            unsetenv("HOME");
        char* path = preferences_path();
        EXPECT_EQ(path, c.path) << (c.home ? c.home->size() : 0);
        g_free(path);
    }
}

TEST(Preferences, NoHomeAtAllReportsBothWaysAndWritesNothing)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs to change to a user without a password entry";
    uid_t stranger = 54321;
    while (getpwuid(stranger))
        ++stranger;
    temp_home cwd;
    ASSERT_EQ(chmod(cwd.path.c_str(), 0777), 0);
    run_setup setup;
    setup.uid = static_cast<int>(stranger);
    program_run run = run_in_child(
        [&] {
            if (chdir(cwd.path.c_str()) != 0)
                _exit(3);
            reset_root();
            setup_data();
            SetDefaultPreferences();
            std::printf("%d", ReadPreferences());
            SavePreferences();
        },
        setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0");
    EXPECT_EQ(run.err,
        "Settings can not be loaded: \nStarting with default values.\n"
        "Settings could not be saved: \n");
    EXPECT_TRUE(cwd.entries().empty());
}
