// Placeholder until the exporters are built.
#include "export/export.h"
int ExportText(const char*, FILE*) { return 0; }
int export_ascii(const char*, FILE*) { return 0; }
int export_rtf(const char*, FILE*) { return 0; }
int export_latex(const char*, FILE*) { return 0; }
