// RTF: one paragraph per text line, the font size taken from each byte's size class.
//
// The size is written before the first character of every paragraph and wherever the
// class changes; bytes above 0x7F go out as hexadecimal escapes.

#include "app/state.h"
#include "export/export.h"
#include "export/writer.h"

namespace {

constexpr escape_table make_rtf_escapes()
{
    constexpr char hex[] = "0123456789abcdef";
    escape_table table = verbatim_table();
    for (int c = 0x80; c < 0x100; ++c) {
        const char code[] = { '\\', '\'', hex[c >> 4], hex[c & 15] };
        table[c] = escape_of({ code, sizeof code });
    }
    table['\\'] = escape_of("\\\\");
    table['{'] = escape_of("\\{");
    table['}'] = escape_of("\\}");
    return table;
}

constexpr escape_table rtf_escapes = make_rtf_escapes();
constexpr int no_class = -1;

int write_rtf(FILE* out)
{
    if (!put_text(out, export_templates[rtf_header]))
        return 0;
    int previous = no_class;
    int length = root.length;
    for (int i = 0; i < length; ++i) {
        unsigned char c = root.text[i];
        int size = size_class(root.attributes[i]);
        if (c == '\n') {
            if (!put_text(out, export_templates[rtf_paragraph]))
                return 0;
            previous = no_class;
            continue;
        }
        if (size != previous) {
            if (!put_text(out, export_templates[rtf_size + size]))
                return 0;
            previous = size;
        }
        if (!put_text(out, rtf_escapes[c].text()))
            return 0;
    }
    return put_text(out, export_templates[rtf_trailer]);
}

} // namespace

int export_rtf(const char* path, FILE* stream)
{
    return run_export(path, stream, write_rtf);
}
