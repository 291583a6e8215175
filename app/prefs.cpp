// The preferences file ~/.qxrc.
//
// Reading is lenient: the file is taken in pieces of at most 159 bytes, each piece is a
// line of its own with its own number, and a bad line is reported and skipped. Writing
// goes to a temporary file beside the old one (beside a link's target, for a link),
// which replaces it only once every byte has reached the disk, so a failed save leaves
// the old file as it was. An old file that this user may not write is kept as it is.

#include "app/prefs.h"

#include <fcntl.h>
#include <glib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/latin1.h"
#include "app/messages.h"
#include "app/state.h"

const char* const p_language = "Language:";
const char* const p_speed = "Speed:";
const char* const p_device = "Device:";
const char* const p_saveform = "Save as:";
const char* const p_savename = "Filename:";

namespace {

constexpr int path_limit = 4094; // characters of the path
constexpr int piece_size = 160; // fgets buffer: pieces of at most 159 bytes
const char* const file_name = "/.qxrc";

// The home directory: HOME, or the password database's entry when HOME is unset or
// leaves no room for the file name. Null when neither gives one.
const char* home_directory()
{
    const char* home = std::getenv("HOME");
    if (home && std::strlen(home) + std::strlen(file_name) <= path_limit)
        return home;
    const passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_dir && std::strlen(entry->pw_dir) + std::strlen(file_name) <= path_limit)
        return entry->pw_dir;
    return nullptr;
}

const char* skip_blanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

// Index of the first name that begins `value`, ASCII letters compared without case.
int match_name(const char* value, const char* (*name)(int), int count)
{
    for (int i = 0; i < count; ++i)
        if (g_ascii_strncasecmp(value, name(i), std::strlen(name(i))) == 0)
            return i;
    return -1;
}

const char* language_name(int index)
{
    return tlanguages[index];
}

void report_value(int line, message_table& table, const char* value)
{
    console_printf(stderr, "%s %d: %s: %s", msg(terrorline), line, msg(table), value);
}

void read_language(int line, const char* value)
{
    value = skip_blanks(value);
    int index = match_name(value, language_name, language_count);
    if (index < 0)
        report_value(line, twronglang, value);
    else
        root.language = index;
}

void read_speed(int line, const char* value)
{
    float number = static_cast<float>(std::strtod(value, nullptr));
    for (int i = 0; i < speed_count; ++i) {
        if (number == static_cast<float>(get_speed(i))) {
            root.speed = get_speed(i);
            return;
        }
    }
    report_value(line, twrongspeed, value);
}

void read_format(int line, const char* value)
{
    value = skip_blanks(value);
    int index = match_name(value, get_format_string_opt, 3);
    if (index < 0)
        report_value(line, twrongformat, value);
    else
        root.format = index;
}

// The first word of the value, split at blanks, tabs and newlines; empty when none.
std::string first_word(const char* value)
{
    const char* separators = " \t\n";
    value += std::strspn(value, separators);
    return std::string(value, std::strcspn(value, separators));
}

void read_device(int, const char* value)
{
    std::string word = first_word(value);
    if (!word.empty())
        set_device(word.c_str());
}

void read_savename(int, const char* value)
{
    std::string word = first_word(value);
    if (!word.empty())
        set_savename(word.c_str());
}

struct keyword_rule {
    const char* const& keyword;
    void (*read)(int line, const char* value);
};

// In the order of comparison.
const keyword_rule keyword_rules[] = {
    { p_language, read_language },
    { p_speed, read_speed },
    { p_device, read_device },
    { p_savename, read_savename },
    { p_saveform, read_format },
};

void read_piece(int line, const char* piece)
{
    const char* colon = std::strchr(piece, ':');
    if (!colon) {
        console_printf(stderr, "%s %d: %s\n", msg(terrorline), line, msg(tnocolumn));
        return;
    }
    for (const keyword_rule& rule : keyword_rules) {
        if (std::strncmp(piece, rule.keyword, std::strlen(rule.keyword)) == 0) {
            rule.read(line, colon + 1);
            return;
        }
    }
    console_printf(stderr, "%s %d: %s:\n  %s", msg(terrorline), line, msg(twrongkeyword), piece);
}

// The five lines of the file for the current settings.
std::string preferences_text()
{
    char* text = g_strdup_printf("%s %s\n%s %d\n%s %s\n%s %s\n%s %s\n", p_language,
        tlanguages[root.language], p_speed, root.speed, p_device, root.device, p_saveform,
        get_format_string_opt(root.format), p_savename, root.savename);
    std::string result(text);
    g_free(text);
    return result;
}

int write_all(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return 0;
        done += static_cast<size_t>(written);
    }
    return 1;
}

// Writes `text` to a new file beside `target` and renames it over `target`. 1 on
// success; on failure the temporary file is gone and `target` is unchanged.
int replace_file(const std::string& target, const std::string& text, const struct stat* old)
{
    std::string temporary = target + ".XXXXXX";
    int fd = g_mkstemp_full(temporary.data(), O_WRONLY, 0666);
    if (fd < 0)
        return 0;
    int ok = !old || ::fchmod(fd, old->st_mode & 07777) == 0;
    ok = ok && write_all(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

// A target that is no regular file (a link to /dev/null, a pipe) is written as it is:
// replacing it would put a file where the user put a device.
int write_in_place(const std::string& target, const std::string& text)
{
    int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0)
        return 0;
    int ok = write_all(fd, text);
    return (::close(fd) == 0) && ok;
}

constexpr int link_hops = 40; // as many as the kernel follows before it gives up (ELOOP)

// The file the path names: through symbolic links, their target, which need not exist
// yet (opening a dangling link for writing creates its target). False for a loop.
bool final_target(const char* path, std::string* target)
{
    std::string name = path;
    for (int hop = 0; hop < link_hops; ++hop) {
        struct stat link;
        if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            *target = name;
            return true;
        }
        char* to = g_file_read_link(name.c_str(), nullptr);
        if (!to)
            return false;
        if (to[0] == '/') {
            name = to;
        } else {
            char* folder = g_path_get_dirname(name.c_str());
            name = std::string(folder) + "/" + to;
            g_free(folder);
        }
        g_free(to);
    }
    return false;
}

// Whether the file itself lets this user write it: the replace must not get around
// a write-protected file.
bool writable(const std::string& target)
{
    int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int save_to(const char* path, const std::string& text)
{
    std::string target;
    if (!final_target(path, &target))
        return 0;
    struct stat old;
    if (::stat(target.c_str(), &old) != 0)
        return errno == ENOENT && replace_file(target, text, nullptr);
    if (!S_ISREG(old.st_mode))
        return write_in_place(target, text);
    return writable(target) && replace_file(target, text, &old);
}

} // namespace

char* preferences_path()
{
    const char* home = home_directory();
    if (!home)
        return g_strdup("");
    return g_strconcat(home, file_name, nullptr);
}

int ReadPreferences()
{
    char* path = preferences_path();
    FILE* file = path[0] ? std::fopen(path, "r") : nullptr;
    if (!file) {
        console_printf(stderr, "%s ", msg(tnopreffile1));
        std::fputs(path, stderr);
        console_printf(stderr, "\n%s\n", msg(tnopreffile2));
        g_free(path);
        return 0;
    }
    char piece[piece_size];
    int line = 0;
    while (std::fgets(piece, sizeof piece, file)) {
        ++line;
        if (piece[0] != ';' && piece[0] != '\n')
            read_piece(line, piece);
    }
    std::fclose(file);
    g_free(path);
    return 1;
}

void SavePreferences()
{
    char* path = preferences_path();
    if (!path[0] || !save_to(path, preferences_text())) {
        console_printf(stderr, "%s: ", msg(tprefsaveerr));
        std::fputs(path, stderr);
        std::fputs("\n", stderr);
    }
    g_free(path);
}
