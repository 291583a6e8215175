// ISO-8859-1 and UTF-8, and messages for the terminal.

#include "app/latin1.h"

#include <glib.h>
#include <langinfo.h>

#include <cstdarg>
#include <cstring>

// Each byte from 0x80 up becomes two bytes: 0xC0 plus its top two bits, then 0x80 plus its low six
// bits. For example, 0xE9 becomes 0xC3 0xA9.
std::string latin1_to_utf8(std::string_view text)
{
    std::string out;
    // At worst every byte doubles.
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_latin1(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes. Leads 0x80 to 0xBF give zero, and
        // the next test catches them.
        size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (lead >= 0x80 && extra == 0) { // a stray continuation byte
            out += '?';
            ++i;
            continue;
        }
        // For the usual lead bytes, the bit that this mask keeps beyond the payload is zero.
        // Example: 0xC3 0xA9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        unsigned code = lead & (0x7F >> extra);
        size_t k = 1;
        // The loop stops at the end of the text or at a byte that is no continuation, with k on
        // the first byte not taken.
        for (; k <= extra && i + k < text.size(); ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                break;
            code = (code << 6) | (next & 0x3F);
        }
        // Only the lead and the valid continuations are skipped, so a breaking byte is read again
        // as the next lead.
        if (k <= extra) { // cut short: skip what was read
            out += '?';
            i += k;
            continue;
        }
        // An overlong form (a character in more bytes than it needs) is malformed too.
        const unsigned smallest[] = { 0, 0x80, 0x800, 0x10000 };
        // 0xC0 0x80 decodes to 0, below the smallest two-byte value 0x80, so it becomes '?'.
        out += code >= smallest[extra] && code <= 0xFF ? static_cast<char>(code) : '?';
        i += extra + 1;
    }
    return out;
}

int locale_is_utf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

int console_printf(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* text = g_strdup_vprintf(format, args);
    va_end(args);
    std::string_view latin1(text);
    std::string converted;
    if (locale_is_utf8()) {
        converted = latin1_to_utf8(latin1);
        latin1 = converted;
    }
    size_t written = std::fwrite(latin1.data(), 1, latin1.size(), stream);
    int size = static_cast<int>(latin1.size());
    g_free(text);
    // The count is of the bytes after conversion, not the length that was formatted.
    return written == latin1.size() ? size : -1;
}
