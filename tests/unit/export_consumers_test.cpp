// The exports read by real programs: pdflatex compiles the LaTeX export, unrtf reads the
// RTF export back to the same characters.

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/latin1.h"
#include "app/state.h"
#include "export/export.h"
#include "tests/unit/export_texts.h"
#include "tests/unit/run_program.h"

namespace {

// Every size class, every character with an escape of its own, every other printable
// byte of ISO-8859-1 above 0x9F, lines long enough to be broken and a word too long for
// a line.
std::vector<std::pair<std::string, char>> sample_pieces()
{
    std::string upper;
    for (int c = 0xA0; c <= 0xFF; ++c)
        upper += static_cast<char>(c);
    std::string long_line;
    for (int i = 0; i < 30; ++i)
        long_line += "word" + std::to_string(i) + " ";
    return {
        { "Small print: # $ % & _ { } \\ ^ ~ and 12 \xF7 4 = 3.\n", '\0' },
        { "Latin-1: " + upper + "\n", '\1' },
        { "Back to back: \\\\{}{}##$$%%&&__^^~~\xF7\xF7 end\n", '\1' },
        { long_line + "\n", '\2' },
        { std::string(90, 'W') + " and after it\n", '\3' },
        { "\n", '\0' },
        { "Mixed ", '\0' },
        { "sizes ", '\1' },
        { "in ", '\2' },
        { "one line.", '\3' },
    };
}

void load_sample()
{
    std::string text, attributes;
    for (const auto& [piece, size_class] : sample_pieces()) {
        text += piece;
        attributes += std::string(piece.size(), size_class);
    }
    load_text(text, attributes);
}

std::string sample_text()
{
    return std::string(reinterpret_cast<const char*>(root.text), root.length);
}

bool have_tool(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The lines of a TeX log that report an error.
std::string error_lines(const std::string& log)
{
    std::string errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("! ", 0) == 0)
            errors += line + "\n";
    return errors;
}

} // namespace

TEST(ExportConsumers, PdflatexCompilesTheLatexExport)
{
    if (!have_tool("pdflatex"))
        GTEST_SKIP() << "pdflatex is not installed";
    temp_home dir;
    load_sample();
    root.format = 2;
    ASSERT_EQ(ExportText((dir.path + "/sample.tex").c_str(), nullptr), 1);

    std::string command = "cd '" + dir.path
        + "' && pdflatex -interaction=nonstopmode -halt-on-error sample.tex"
          " >pdflatex.out 2>&1 </dev/null";
    int status = std::system(command.c_str());
    std::string log = read_bytes(dir.path + "/sample.log");
    EXPECT_EQ(status, 0) << read_bytes(dir.path + "/pdflatex.out");
    EXPECT_EQ(error_lines(log), "");
    EXPECT_FALSE(read_bytes(dir.path + "/sample.pdf").empty());

    if (have_tool("pdftotext")) {
        command = "cd '" + dir.path + "' && pdftotext -enc UTF-8 sample.pdf sample.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string words = read_bytes(dir.path + "/sample.txt");
        for (const char* word : { "Small print:", "word29", "Mixed", "one line." })
            EXPECT_NE(words.find(word), std::string::npos) << word;
        EXPECT_NE(words.find(latin1_to_utf8("\xE4\xF6\xFC\xDF")), std::string::npos);
    }
}

TEST(ExportConsumers, UnrtfReadsTheRtfExportBackToTheSameCharacters)
{
    if (!have_tool("unrtf"))
        GTEST_SKIP() << "unrtf is not installed";
    temp_home dir;
    load_sample();
    root.format = 1;
    ASSERT_EQ(ExportText((dir.path + "/sample.rtf").c_str(), nullptr), 1);

    std::string command
        = "cd '" + dir.path + "' && unrtf --text sample.rtf >sample.txt 2>unrtf.err </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_bytes(dir.path + "/unrtf.err");
    std::string text = read_bytes(dir.path + "/sample.txt");

    // unrtf opens with comment lines ("### ...") closed by a line of dashes.
    size_t rule = text.find("\n-----------------\n");
    ASSERT_NE(rule, std::string::npos) << text;
    text.erase(0, rule + std::strlen("\n-----------------\n"));
    // Some versions write UTF-8, others the document's own ISO-8859-1.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        text = utf8_to_latin1(text);
    // The trailer's two paragraph ends close the last line and add an empty one.
    EXPECT_EQ(text, sample_text() + "\n\n") << latin1_to_utf8(text);
}
