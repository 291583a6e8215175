// Test support: running the built program and forked children, temporary homes.

#include "tests/unit/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Creates a uniquely named empty file under /tmp and returns its name with the descriptor already
// closed, so the caller reopens it by name and must unlink it.
std::string temp_file()
{
    // mkstemp rewrites the trailing X characters in place, so the template has to be a writable
    // array rather than a pointer to a string literal.
    char name[] = "/tmp/qxlink-test-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    return name;
}

// Standard input from a file, output and error into pipes; never returns on failure.
void child_streams(const std::string& in, const int out[2], const int err[2])
{
    // Index i becomes descriptor i: the input file goes to 0, the output pipe's write end to 1 and
    // the error pipe's to 2. A failed open shows as -1 and ends the child with 126 before any body
    // code runs.
    int fds[] = { open(in.c_str(), O_RDONLY), out[1], err[1] };
    for (int i = 0; i < 3; ++i)
        if (fds[i] < 0 || dup2(fds[i], i) < 0)
            _exit(126);
    // Once duplicated, the originals are closed so that the child holds only 0, 1 and 2 on these
    // files.
    for (int fd : { fds[0], out[0], out[1], err[0], err[1] })
        close(fd);
}

// A child that runs longer than this has hung; it is killed so that the test fails
// instead of waiting for ever.
constexpr auto child_limit = std::chrono::seconds(120);

// The result is clamped at 0 because poll treats a negative timeout as no limit; with a deadline
// already passed, poll returns at once.
int ms_left(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads both pipes to their ends (pipes are not subject to the child's file size limit);
// false when the deadline passed first.
bool collect(int out, int err, program_run& run, std::chrono::steady_clock::time_point deadline)
{
    // A pipe that reaches its end gets fd -1, which poll skips, so the loop keeps serving the
    // other pipe until both are closed.
    pollfd fds[] = { { out, POLLIN, 0 }, { err, POLLIN, 0 } };
    std::string* texts[] = { &run.out, &run.err };
    int open_count = 2;
    while (open_count > 0) {
        int ready = poll(fds, 2, ms_left(deadline));
        if (ready == 0)
            break;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    // Pipes still open after a timeout or a poll error are closed here, so no descriptor outlives
    // the call.
    for (const pollfd& entry : fds)
        if (entry.fd >= 0)
            close(entry.fd);
    return open_count == 0;
}

// Runs in the child before the body. Groups and gid are changed before the uid because a process
// that has given up root through setuid can no longer call setgroups or setgid. Exit codes 125,
// 123 and 124 tell which step failed.
void child_limits(const run_setup& setup)
{
    if (setup.file_size_limit >= 0) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child, so the code under test sees the error.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit { static_cast<rlim_t>(setup.file_size_limit),
            static_cast<rlim_t>(setup.file_size_limit) };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(125);
    }
    if (setup.gid >= 0
        && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(setup.gid)) != 0))
        _exit(123);
    if (setup.uid >= 0 && setuid(static_cast<uid_t>(setup.uid)) != 0)
        _exit(124);
}

// Nothing else is inherited from the test process. ASAN_OPTIONS keeps its inherited value and,
// with quiet_leaks, gains detect_leaks=0 after a colon: "abort_on_error=1" becomes
// "abort_on_error=1:detect_leaks=0", and an unset value becomes just "detect_leaks=0".
std::vector<std::string> child_environment(const run_setup& setup)
{
    std::vector<std::string> env
        = { "PATH=/usr/local/bin:/usr/bin:/bin", "LC_ALL=" + setup.locale };
    if (setup.home)
        env.push_back("HOME=" + *setup.home);
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    if (setup.quiet_leaks)
        asan += (asan.empty() ? "" : ":") + std::string("detect_leaks=0");
    if (!asan.empty())
        env.push_back("ASAN_OPTIONS=" + asan);
    for (const char* name : { "UBSAN_OPTIONS", "LSAN_OPTIONS" })
        if (const char* value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);
    return env;
}

// The pointers aim into the strings themselves, so `texts` must outlive the result and stay
// unchanged while it is used; the closing nullptr is the terminator execve expects.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

program_run run_forked(const std::function<void()>& child, const run_setup& setup)
{
    std::string in = temp_file();
    write_bytes(in, setup.input);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    // Flushing before the fork keeps text buffered in the parent's stdio from being copied into
    // the child and written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        child_streams(in, out, err);
        child_limits(setup);
        child();
        std::fflush(stdout);
        std::fflush(stderr);
        // _exit skips the atexit handlers and static destructors the child inherited from the test
        // process, which is why the flushes above are needed.
        _exit(0);
    }
    // The parent drops its copies of the write ends; otherwise collect would never see end of file
    // on either pipe.
    close(out[1]);
    close(err[1]);
    program_run run;
    auto deadline = std::chrono::steady_clock::now() + child_limit;
    // After a timeout the child is killed outright; waitpid still reaps it, and a killed child
    // reports status -1.
    if (!collect(out[0], err[0], run, deadline))
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    unlink(in.c_str());
    return run;
}

} // namespace

// Both arrays are built before the fork, so the child only has to call execve and, if execve
// returns, exit with 127.
program_run run_qxlink(const std::vector<std::string>& args, const run_setup& setup)
{
    std::vector<std::string> argv_texts = { QXLINK_BIN };
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<std::string> env_texts = child_environment(setup);
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(env_texts);
    return run_forked(
        [&] {
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        },
        setup);
}

// HOME is set or removed only in the child. Unlike run_qxlink, the rest of this process's
// environment stays as it is.
program_run run_in_child(const std::function<void()>& body, const run_setup& setup)
{
    return run_forked(
        [&] {
            if (setup.home)
                setenv("HOME", setup.home->c_str(), 1);
            else
                unsetenv("HOME");
            body();
        },
        setup);
}

temp_home::temp_home()
{
    char name[] = "/tmp/qxlink-home-XXXXXX";
    if (!mkdtemp(name))
        throw std::runtime_error("mkdtemp failed");
    path = name;
}

// The error_code overload is used so that a failed removal cannot throw out of the destructor.
temp_home::~temp_home()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string temp_home::file(const std::string& name) const
{
    return path + "/" + name;
}

std::string temp_home::rc() const
{
    return file(".qxrc");
}

std::vector<std::string> temp_home::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    return names;
}

// folder is declared before file and link, so it is built first and its path already exists when
// these initializers use it.
document::document()
    : file(folder.file("notes.txt"))
    , link(folder.file("link"))
{
    write_bytes(file, text);
    if (symlink(file.c_str(), link.c_str()) != 0)
        throw std::runtime_error("symlink failed");
}

std::string read_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string capture_stderr(const std::function<void()>& body)
{
    std::string name = temp_file();
    // stderr is flushed before the redirect and again after the body, so that text buffered
    // outside the call stays out of the capture and text buffered inside it is included.
    std::fflush(stderr);
    int saved = dup(2);
    int fd = open(name.c_str(), O_WRONLY | O_TRUNC);
    dup2(fd, 2);
    close(fd);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text = read_bytes(name);
    unlink(name.c_str());
    return text;
}
