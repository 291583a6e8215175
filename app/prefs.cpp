// The preferences file ~/.qxrc.
//
// Reading is lenient: the file is taken in pieces of at most 159 bytes, each piece is a
// line of its own with its own number, and a bad line is reported and skipped. Writing
// opens the file as the kernel allows; where a new file can take the old one's place
// unchanged in all but its text, the text goes to a temporary file beside it, which
// replaces it only once every byte has reached the disk, so a failed save leaves the old
// file as it was. Any other file, and one whose name the new file may not take, is
// written in place, and a regular file written so is synced before the save counts.

#include "app/prefs.h"

#include <fcntl.h>
#include <glib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// A descriptor closed at the end of its scope, unless close() has closed it already and
// said whether that worked.
struct descriptor {
    explicit descriptor(int fd)
        : fd(fd)
    {
    }
    ~descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int close()
    {
        int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
    int fd;
};

// The name the kernel resolved when it opened fd, every link followed; empty when the
// system does not say.
std::string opened_name(int fd)
{
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char* name = g_file_read_link(link.c_str(), nullptr);
    std::string result = name ? name : "";
    g_free(name);
    return result;
}

// Whether name itself, no link, is the file that was opened.
bool names_file(const std::string& name, const struct stat& file)
{
    struct stat now;
    return !name.empty() && ::lstat(name.c_str(), &now) == 0 && now.st_dev == file.st_dev
        && now.st_ino == file.st_ino;
}

// Whether the folder holding name keeps every name made in it (the append-only
// attribute): a new file there could take no other file's name and never be removed
// again. Asked of the folder's path, which needs no read permission on the folder itself;
// false where the file system does not say.
bool folder_keeps_names(const std::string& name)
{
    std::string folder = name.substr(0, std::max<size_t>(name.rfind('/'), 1));
    struct statx attributes { };
    return ::statx(AT_FDCWD, folder.c_str(), AT_NO_AUTOMOUNT, 0, &attributes) == 0
        && (attributes.stx_attributes_mask & STATX_ATTR_APPEND)
        && (attributes.stx_attributes & STATX_ATTR_APPEND);
}

// Whether a failed rename was refused for the name or the folder (a file mounted over the
// name, a name on another file system, a folder that forbids it), so that the old file
// may still be written in place; any other failure is the file system's own.
bool refused_for_the_name(int error)
{
    return error == EBUSY || error == EXDEV || error == EPERM || error == EACCES;
}

constexpr int not_begun = -1;

// Writes text to a new file beside target that has target's owner, group and permission
// bits, and renames it over target. 1 when done; 0 when a write of the new file or the
// rename failed for the file system (full, failing, read-only), target kept as it was;
// not_begun when no such file can be made (no room for a new file in the folder, a folder
// that would keep it, an owner or group this user may not give away) or it may not take
// target's name, target untouched and the new file gone.
int replace_file(const std::string& target, const std::string& text, const struct stat& old)
{
    if (folder_keeps_names(target))
        return not_begun;
    std::string temporary = target + ".XXXXXX";
    descriptor file(g_mkstemp_full(temporary.data(), O_WRONLY | O_CLOEXEC, 0600));
    if (file.fd < 0)
        return not_begun;
    int ok = ::fchown(file.fd, old.st_uid, old.st_gid) == 0
        && ::fchmod(file.fd, old.st_mode & 07777) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return not_begun;
    }
    ok = write_all(file.fd, text) && ::fsync(file.fd) == 0;
    ok = file.close() && ok;
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0)
        return 1;
    int refused = ok && refused_for_the_name(errno);
    ::unlink(temporary.c_str());
    return refused ? not_begun : 0;
}

// Writes text through the descriptor of the open. A regular file is emptied first and
// synced at the end; a device or a pipe is written as it is. Every write, the sync and
// the close are checked.
int write_in_place(descriptor& file, const struct stat& opened, const std::string& text)
{
    bool regular = S_ISREG(opened.st_mode);
    int ok = !regular || ::ftruncate(file.fd, 0) == 0;
    ok = ok && write_all(file.fd, text);
    ok = ok && (!regular || ::fsync(file.fd) == 0);
    return file.close() && ok;
}

// The kernel's open of the path decides whether the file may be written: permission,
// links and their protection. A file that stays the same file when replaced (a regular
// file with no other name, at the name it was opened by) gets a new file renamed over
// it, so that a failed save leaves it whole; any other, and one that refuses the new
// file its name, is written in place. A file that this save created is removed again
// when the save fails.
int save_to(const char* path, const std::string& text)
{
    struct stat before;
    bool existed = ::stat(path, &before) == 0 || errno != ENOENT;
    descriptor file(::open(path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
    if (file.fd < 0)
        return 0;
    struct stat opened;
    if (::fstat(file.fd, &opened) != 0)
        return 0;
    std::string name = opened_name(file.fd);
    int ok = S_ISREG(opened.st_mode) && opened.st_nlink == 1 && names_file(name, opened)
        ? replace_file(name, text, opened)
        : not_begun;
    if (ok == not_begun)
        ok = write_in_place(file, opened, text);
    if (!ok && !existed && names_file(name, opened))
        ::unlink(name.c_str());
    return ok;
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
