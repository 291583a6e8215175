// Test support: the built program run as a user runs it, a fresh home directory per
// test, forked children with limits, and standard error captured in-process.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct program_run {
    int status = -1; // exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

struct run_setup {
    std::optional<std::string> home; // HOME unset when empty
    std::string locale = "C"; // LC_ALL
    std::string input; // standard input
    bool quiet_leaks = false; // no leak report (runs that reach the toolkit)
    long file_size_limit = -1; // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
    int gid = -1; // setgid, with no supplementary groups, before the uid
    int uid = -1; // setuid before the body or the program
};

// Runs QXLINK_BIN with `args` in a clean environment (no display).
program_run run_qxlink(const std::vector<std::string>& args, const run_setup& setup);

// Runs `body` in a forked child set up as given; `out` and `err` are the child's output
// and `status` its exit status (0 when the body returns).
program_run run_in_child(const std::function<void()>& body, const run_setup& setup);

// A temporary directory, removed with its contents at the end of the scope.
struct temp_home {
    temp_home();
    ~temp_home();
    temp_home(const temp_home&) = delete;
    temp_home& operator=(const temp_home&) = delete;
    std::string file(const std::string& name) const; // path + "/" + name
    std::string rc() const; // path of .qxrc
    std::vector<std::string> entries() const; // names in the directory
    std::string path;
};

// A document in a fresh folder and a link to it: ordinary files that a user may name as
// the device by mistake.
struct document {
    document();
    temp_home folder;
    std::string file; // holds `text`
    std::string link; // a symbolic link to file
    static constexpr const char* text = "hello world\n";
};

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);

// Standard error of this process while `body` runs.
std::string capture_stderr(const std::function<void()>& body);
