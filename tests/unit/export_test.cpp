// The three writers byte for byte, and how an export fails.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "app/state.h"
#include "export/export.h"
#include "tests/unit/export_texts.h"
#include "tests/unit/run_program.h"

namespace {

// The values root.format takes for each writer. They also index expected[] in the byte-for-byte
// test, so their order must stay.
enum { ascii = 0, rtf = 1, latex = 2 };

// Text and attributes must be the same length, one attribute byte per character. ASSERT_EQ in this
// helper returns only from the helper, so on a mismatch the failure is recorded and the caller
// carries on.
void load(const std::string& text, const std::string& attributes)
{
    ASSERT_EQ(text.size(), attributes.size());
    load_text(text, attributes);
}

// Gives every character the same attribute byte, and so the same size class.
void load_class(const std::string& text, char size_class)
{
    load(text, std::string(text.size(), size_class));
}

// Rewinds first because the writer leaves the position at the end, then reads in 4096-byte chunks
// until fread returns 0.
std::string read_stream(FILE* file)
{
    std::rewind(file);
    std::string out;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.append(chunk, got);
    return out;
}

// Exports in format to a stream that stays open; returns what was written.
std::string export_stream(int format, int* result)
{
    // ExportText picks the writer from root.format, so the format is set before the call.
    root.format = format;
    FILE* file = std::tmpfile();
    *result = ExportText(nullptr, file);
    std::string out = read_stream(file); // the writer left it open
    std::fclose(file);
    return out;
}

bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// A document and what each writer must put between its fixed header and trailer. The ascii writer
// has no header or trailer, so its field is its whole output.
struct export_case {
    const char* name;
    std::string text;
    std::string attributes;
    std::string ascii, rtf, latex; // what follows the header and precedes the trailer
};

// A run of count letters, used by the line-length cases.
std::string a(int count)
{
    return std::string(count, 'a');
}

// The cases pin these rules. Size classes 0 to 3 map to \fs16, \fs20, \fs24 and \fs28 in RTF, and
// to \footnotesize, \normalsize, \large and \Large in LaTeX; only the low two attribute bits
// count. Only LaTeX breaks lines: a blank becomes a line feed once the column passes 64, counting
// everything written since the last break. With 53 letters, the 12 characters of "\normalsize "
// plus 53 make 65, so the blank breaks; with 52 they make 64 and it stays.
const export_case export_cases[] = {
    { "empty", "", "", "", "", "" },
    { "two lines, class 2", "ab\nc", "\2\2\2\2", "ab\nc", "\\fs24 ab" + rtf_par + "\\fs24 c",
        "\\large ab\n\nc" },
    { "class change inside a line", "ab", std::string("\0\3", 2), "ab", "\\fs16 a\\fs28 b",
        "\\footnotesize a\\Large b" },
    { "line feed first never gets a size", "\na", std::string("\3\0", 2), "\na",
        rtf_par + "\\fs16 a", "\n\n\\footnotesize a" },
    { "latin-1 letter", "\xE9", "\1", "\xE9", "\\fs20 \\'e9", "\\normalsize \xE9" },
    { "every high byte as two hex digits", "\x80\xFF\xF7", "\1\1\1", "\x80\xFF\xF7",
        "\\fs20 \\'80\\'ff\\'f7", "\\normalsize \x80\xFF$\xF7$" },
    { "symbols the latin1 encoding takes only in math mode", "\xAC\xB1\xB2\xB3\xB5\xB9\xD7",
        std::string(7, '\1'), "\xAC\xB1\xB2\xB3\xB5\xB9\xD7",
        "\\fs20 \\'ac\\'b1\\'b2\\'b3\\'b5\\'b9\\'d7",
        "\\normalsize $\xAC$$\xB1$$\xB2$$\xB3$$\xB5$$\xB9$$\xD7$" },
    { "backslash and braces", "\\{}", "\1\1\1", "\\{}", "\\fs20 \\\\\\{\\}",
        "\\normalsize $\\backslash$\\{{}\\}{}" },
    { "the other special characters", "#$%&_^~", std::string(7, '\1'), "#$%&_^~", "\\fs20 #$%&_^~",
        "\\normalsize \\#{}\\${}\\%{}\\&{}\\_{}\\^\\ \\~\\ " },
    { "attribute bits above bit 1 ignored", "ab", "\5\1", "ab", "\\fs20 ab", "\\normalsize ab" },
    { "column 64 keeps the blank", a(52) + " x", std::string(54, '\1'), a(52) + " x",
        "\\fs20 " + a(52) + " x", "\\normalsize " + a(52) + " x" },
    { "column 65 breaks at the blank", a(53) + " x", std::string(55, '\1'), a(53) + " x",
        "\\fs20 " + a(53) + " x", "\\normalsize " + a(53) + "\nx" },
    { "the count starts again after a break", a(53) + " " + a(64) + " " + a(65) + " x",
        std::string(186, '\1'), a(53) + " " + a(64) + " " + a(65) + " x",
        "\\fs20 " + a(53) + " " + a(64) + " " + a(65) + " x",
        "\\normalsize " + a(53) + "\n" + a(64) + " " + a(65) + "\nx" },
    { "a paragraph break resets the count", a(60) + "\n" + a(60) + " x", std::string(123, '\1'),
        a(60) + "\n" + a(60) + " x", "\\fs20 " + a(60) + rtf_par + "\\fs20 " + a(60) + " x",
        "\\normalsize " + a(60) + "\n\n" + a(60) + " x" },
    { "escapes count their whole length", "\\\\\\\\aaaaa b", std::string(11, '\1'),
        "\\\\\\\\aaaaa b", "\\fs20 \\\\\\\\\\\\\\\\aaaaa b",
        "\\normalsize $\\backslash$$\\backslash$$\\backslash$$\\backslash$aaaaa\nb" },
    { "a blank's own size switch counts before the test", a(50) + " b",
        std::string(50, '\1') + "\3\3", a(50) + " b", "\\fs20 " + a(50) + "\\fs28  b",
        "\\normalsize " + a(50) + "\\Large \nb" },
    { "a line without blanks is never cut", a(200), std::string(200, '\1'), a(200),
        "\\fs20 " + a(200), "\\normalsize " + a(200) },
};

} // namespace

// Pins the sizes of the fixed document pieces in export_texts.h, so an accidental edit there shows
// up here rather than as a mismatch in every case.
TEST(Export, TemplatesHaveTheirByteCounts)
{
    EXPECT_EQ(rtf_head.size(), 119u);
    EXPECT_EQ(rtf_par.size(), 23u);
    EXPECT_EQ(rtf_tail.size(), 11u);
    EXPECT_EQ(latex_head.size(), 150u);
    EXPECT_EQ(latex_tail.size(), 16u);
}

TEST(Export, EachFormatByteForByteToAStream)
{
    // Every case runs through all three writers, with a reload before each one, since a successful
    // export clears unsaved.
    for (const export_case& c : export_cases) {
        SCOPED_TRACE(c.name);
        // Indexed by the format value: ascii is the bare body, and the other two wrap it in their
        // header and trailer.
        const std::string expected[]
            = { c.ascii, rtf_head + c.rtf + rtf_tail, latex_head + c.latex + latex_tail };
        for (int format : { ascii, rtf, latex }) {
            SCOPED_TRACE(format);
            load(c.text, c.attributes);
            int result = -1;
            EXPECT_EQ(export_stream(format, &result), expected[format]);
            EXPECT_EQ(result, 1);
            // A successful export to a stream marks the text as saved.
            EXPECT_EQ(root.unsaved, 0);
            EXPECT_STREQ(root.savename, ""); // no name given, none remembered
        }
    }
}

TEST(Export, NamedFileIsReplacedAndRemembered)
{
    temp_home dir;
    std::string path = dir.path + "/out.rtf";
    // The old file is longer than the export, so the equality below shows the file was truncated,
    // not overwritten in place.
    write_bytes(path, std::string(1000, 'x'));
    load_class("ab\nc", '\2');
    root.format = rtf;
    EXPECT_EQ(ExportText(path.c_str(), nullptr), 1);
    EXPECT_EQ(read_bytes(path), rtf_head + "\\fs24 ab" + rtf_par + "\\fs24 c" + rtf_tail);
    // The name passed in is kept as the save name.
    EXPECT_STREQ(root.savename, path.c_str());
    EXPECT_EQ(root.unsaved, 0);
}

TEST(Export, UnknownFormatWritesNothingButRemembersTheName)
{
    temp_home dir;
    std::string path = dir.path + "/out.txt";
    // Both values lie outside 0 to 2. Nothing is written and unsaved stays 1, yet the name is
    // still stored.
    for (int format : { 3, -1 }) {
        load_class("ab", '\1');
        root.format = format;
        EXPECT_EQ(ExportText(path.c_str(), nullptr), 0);
        EXPECT_STREQ(root.savename, path.c_str());
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(root.unsaved, 1);
    }
}

TEST(Export, LongNameIsRememberedAsItsFirst4095Characters)
{
    load_class("ab", '\1');
    // Format 3, so no file under this long name is written.
    root.format = 3;
    // The characters at 4094 and 4095 mark the cut: 'L' must be the last one kept and 'X' the
    // first one dropped, leaving a terminator at index 4095.
    std::string name(5000, 'n');
    name[4094] = 'L';
    name[4095] = 'X';
    ExportText(name.c_str(), nullptr);
    EXPECT_EQ(std::string(root.savename), name.substr(0, 4095));
    EXPECT_EQ(root.savename[4095], 0);
}

TEST(Export, FileThatCannotBeOpenedIsNotCreated)
{
    temp_home dir;
    // The directory in the path does not exist, so opening fails for every writer.
    std::string path = dir.path + "/missing/out.tex";
    for (int format : { ascii, rtf, latex }) {
        load_class("ab", '\1');
        root.format = format;
        EXPECT_EQ(ExportText(path.c_str(), nullptr), 0);
        EXPECT_STREQ(root.savename, path.c_str());
        EXPECT_EQ(root.unsaved, 1);
    }
    // The failed exports created no directory either.
    EXPECT_FALSE(exists(dir.path + "/missing"));
}

// A full device takes nothing: the short write or the close must be noticed, both for a
// file the writer opens and for a stream it is given (the batch run's standard output).
TEST(Export, FullDeviceFailsAndKeepsUnsaved)
{
    // A short text that can sit in the stream's buffer until close, and one of 100000 bytes that
    // fills the buffer while writing. Together they reach both places where /dev/full reports its
    // error.
    const std::string texts[] = { "ab\nc", std::string(100000, 'z') };
    for (const std::string& text : texts) {
        for (int format : { ascii, rtf, latex }) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", " << text.size());
            load_class(text, '\1');
            root.format = format;
            // Here the writer opens the named device itself.
            EXPECT_EQ(ExportText("/dev/full", nullptr), 0);
            EXPECT_EQ(root.unsaved, 1);

            FILE* full = std::fopen("/dev/full", "w");
            ASSERT_NE(full, nullptr);
            // Here it is given the stream; the writer leaves a given stream open, so the test
            // closes it below.
            EXPECT_EQ(ExportText(nullptr, full), 0);
            EXPECT_EQ(root.unsaved, 1);
            std::fclose(full);
        }
    }
}

// A file that can take only part of the export keeps that part: the document stops
// where the writes started to fall short, without its trailer.
TEST(Export, ShortWriteKeepsWhatWasWritten)
{
    temp_home dir;
    std::string path = dir.path + "/cut.tex";
    const long limit = 20000;
    // Only the child gets the file-size limit, so the limit cannot cut short the writes of the
    // test process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits of 20000 bytes, far below the header plus 100000 letters.
        struct rlimit size = { limit, limit };
        ::setrlimit(RLIMIT_FSIZE, &size);
        load_class(std::string(100000, 'q'), '\1');
        root.format = latex;
        int result = ExportText(path.c_str(), nullptr);
        ::_exit(result == 0 && root.unsaved == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string written = read_bytes(path);
    // The file holds exactly the bytes up to the limit: header, size switch and letters, cut
    // mid-text and without the trailer.
    ASSERT_EQ(written.size(), static_cast<size_t>(limit));
    EXPECT_EQ(written, (latex_head + "\\normalsize " + std::string(100000, 'q')).substr(0, limit));
}
