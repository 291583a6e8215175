// Writers of the text buffer: plain ISO-8859-1 text, RTF and LaTeX.
//
// Each writer writes to the given stream, or, when there is none, to the named file,
// which it opens and closes itself. Every write is checked; the first short one ends the
// export. Success clears `root.unsaved`. The writers show no message.
#pragma once

#include <cstdio>

// Remembers path in `root.savename` (when given), then writes in `root.format`.
// 1 written, 0 not.
int ExportText(const char* path, FILE* stream);

int export_ascii(const char* path, FILE* stream);
int export_rtf(const char* path, FILE* stream);
int export_latex(const char* path, FILE* stream);
