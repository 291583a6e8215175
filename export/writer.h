// The frame that the three writers share, and their tables.
//
// A writer is a body that turns the text buffer into pieces and hands each piece to
// `put_text`; `run_export` opens the output, runs the body, closes the output and judges
// the outcome. Every piece is one write whose reported count is compared with the
// piece's length, so the first short write ends the body.
#pragma once

#include <array>
#include <cstdio>
#include <string_view>

// RTF: 0 header, 1 paragraph break, 2-5 size classes 0-3, 6 trailer.
// LaTeX: 7 header, 8-11 size classes 0-3, 12 paragraph break, 13 trailer.
constexpr int template_count = 14;
extern const std::string_view export_templates[template_count];

constexpr int rtf_header = 0;
constexpr int rtf_paragraph = 1;
constexpr int rtf_size = 2;
constexpr int rtf_trailer = 6;
constexpr int latex_header = 7;
constexpr int latex_size = 8;
constexpr int latex_paragraph = 12;
constexpr int latex_trailer = 13;

// What one text byte is written as.
struct escape_code {
    unsigned char size;
    char bytes[15];

    constexpr std::string_view text() const
    {
        return { bytes, size };
    }
};
using escape_table = std::array<escape_code, 256>;

// A table in which every byte stands for itself.
constexpr escape_table verbatim_table()
{
    escape_table table {};
    for (int c = 0; c < 256; ++c)
        table[c] = { 1, { static_cast<char>(c) } };
    return table;
}

constexpr escape_code escape_of(std::string_view text)
{
    escape_code code {};
    code.size = static_cast<unsigned char>(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        code.bytes[i] = text[i];
    return code;
}

// The size class of an attribute byte: its bits 0-1.
constexpr int size_class(unsigned char attribute)
{
    return attribute & 3;
}

// 1 when the stream took all of text in one write.
int put_text(FILE* out, std::string_view text);

// Writes through body to stream, or to the named file when there is no stream.
// 1 when every write and the close succeeded (then `root.unsaved` is cleared), 0 not.
int run_export(const char* path, FILE* stream, int (*body)(FILE* out));
