// The text as stored: ISO-8859-1 bytes, 0x0A line breaks, nothing added.

#include "app/state.h"
#include "export/export.h"
#include "export/writer.h"

namespace {

int write_ascii(FILE* out)
{
    std::string_view text(reinterpret_cast<const char*>(root.text), root.length);
    return put_text(out, text);
}

} // namespace

int export_ascii(const char* path, FILE* stream)
{
    return run_export(path, stream, write_ascii);
}
