// LaTeX: an a4 article, a paragraph per text line, a size switch wherever the size
// class changes (it stays in force across paragraphs).
//
// Lines are broken at the first blank after column 64, counting every byte written
// since the header, the last paragraph break or the last inserted line feed; a line
// without blanks is never cut.

#include "app/state.h"
#include "export/export.h"
#include "export/writer.h"

namespace {

constexpr escape_table make_latex_escapes()
{
    escape_table table = verbatim_table();
    for (char c : std::string_view("#$%&_{}")) {
        const char code[] = { '\\', c, '{', '}' };
        table[static_cast<unsigned char>(c)] = escape_of({ code, sizeof code });
    }
    table['\\'] = escape_of("$\\backslash$");
    table['^'] = escape_of("\\^\\ ");
    table['~'] = escape_of("\\~\\ ");
    // Symbols that the latin1 input encoding accepts only in math mode.
    table[0xAC] = escape_of("$\xAC$");
    table[0xB1] = escape_of("$\xB1$");
    table[0xB2] = escape_of("$\xB2$");
    table[0xB3] = escape_of("$\xB3$");
    table[0xB5] = escape_of("$\xB5$");
    table[0xB9] = escape_of("$\xB9$");
    table[0xD7] = escape_of("$\xD7$");
    table[0xF7] = escape_of("$\xF7$");
    return table;
}

constexpr escape_table latex_escapes = make_latex_escapes();
constexpr int no_class = -1;
constexpr int break_column = 64; // a blank beyond this column becomes a line feed

// Writes text and adds its length to the column count.
int put_counted(FILE* out, std::string_view text, int* column)
{
    *column += static_cast<int>(text.size());
    return put_text(out, text);
}

// One byte other than the line feed, after its size switch.
int put_latex_byte(FILE* out, unsigned char c, int* column)
{
    if (c == ' ' && *column > break_column) {
        *column = 0;
        return put_text(out, "\n");
    }
    return put_counted(out, latex_escapes[c].text(), column);
}

int write_latex(FILE* out)
{
    if (!put_text(out, export_templates[latex_header]))
        return 0;
    int previous = no_class;
    int column = 0;
    int length = root.length;
    for (int i = 0; i < length; ++i) {
        unsigned char c = root.text[i];
        int size = size_class(root.attributes[i]);
        if (c == '\n') {
            if (!put_text(out, export_templates[latex_paragraph]))
                return 0;
            column = 0;
            continue;
        }
        if (size != previous) {
            if (!put_counted(out, export_templates[latex_size + size], &column))
                return 0;
            previous = size;
        }
        if (!put_latex_byte(out, c, &column))
            return 0;
    }
    return put_text(out, export_templates[latex_trailer]);
}

} // namespace

int export_latex(const char* path, FILE* stream)
{
    return run_export(path, stream, write_latex);
}
