// The single entry of the exporters and the frame that opens, checks and closes.

#include "export/export.h"

#include "app/state.h"
#include "export/writer.h"

const std::string_view export_templates[template_count] = {
    "{\\rtf1\\ansi\\deff1\n{\\fonttbl{\\f0\\froman new century schoolbook;}}\n"
    "{\\stylesheet{\\s1\\snext1 Standard;}}\n\\pard\\plain\\s1\\f0 ",
    "\n\\par\\pard\\plain\\s1\\f0 ",
    "\\fs16 ",
    "\\fs20 ",
    "\\fs24 ",
    "\\fs28 ",
    "\n\\par\n\\par}",
    "\\documentclass[a4paper,12pt]{article}\n\\usepackage[latin1]{inputenc}\n"
    "\\usepackage[T1]{fontenc}\n\n\\parskip\\medskipamount\n\\parindent 0cm\n\n"
    "\\begin{document}\n",
    "\\footnotesize ",
    "\\normalsize ",
    "\\large ",
    "\\Large ",
    "\n\n",
    "\n\\end{document}\n",
};

namespace {

using writer = int (*)(const char* path, FILE* stream);
constexpr writer writers[] = { export_ascii, export_rtf, export_latex };
constexpr int writer_count = sizeof writers / sizeof writers[0];

// A given stream stays open; what it still buffers must reach its file, so that a
// failure there (a full disk behind standard output) is not taken for success.
int finish_stream(FILE* stream)
{
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

} // namespace

int put_text(FILE* out, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

int run_export(const char* path, FILE* stream, int (*body)(FILE* out))
{
    FILE* out = stream;
    if (!out && path)
        out = std::fopen(path, "w");
    if (!out)
        return 0;
    int written = body(out);
    int finished = stream ? finish_stream(stream) : std::fclose(out) == 0;
    if (!written || !finished)
        return 0;
    root.unsaved = 0;
    return 1;
}

int ExportText(const char* path, FILE* stream)
{
    // The name is remembered before the export, whatever its outcome.
    if (path)
        set_savename(path);
    if (root.format < 0 || root.format >= writer_count)
        return 0;
    return writers[root.format](path, stream);
}
