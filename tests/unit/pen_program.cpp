// Test support: the virtual pen program as a child process.

#include "tests/unit/pen_program.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace {

// The first line the pen prints: its device. Empty when none comes within 10 s.
std::string read_device_line(int fd)
{
    std::string line;
    pollfd ready = { fd, POLLIN, 0 };
    // Reads one byte at a time so nothing past the newline is taken from the pipe. The 10 s limit
    // applies to each byte's poll, not to the whole line.
    while (line.empty() || line.back() != '\n') {
        if (poll(&ready, 1, 10000) <= 0)
            return "";
        char c;
        if (read(fd, &c, 1) != 1)
            return "";
        line += c;
    }
    // Drops the '\n' that ended the loop.
    line.pop_back();
    return line;
}

} // namespace

pen_program::pen_program(const std::vector<std::string>& args)
{
    std::vector<std::string> texts = { QXVPEN_BIN };
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    std::fflush(stdout);
    std::fflush(stderr);
    pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The child's standard output becomes the pipe's write end, which is where
        // read_device_line finds the device line.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the stdio flushing and atexit handlers of the
        // copied parent.
        _exit(127);
    }
    // With its own write end closed, a child that exits before printing gives end of file, so
    // read_device_line returns "" at once instead of waiting out the poll.
    close(out[1]);
    device = read_device_line(out[0]);
    close(out[0]);
    if (device.empty()) {
        // The destructor does not run when a constructor throws, so the child is killed and reaped
        // here.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw std::runtime_error("qx-vpen did not start");
    }
}

pen_program::~pen_program()
{
    kill(pid, SIGTERM);
    // Retries a waitpid cut short by a signal so the child is always reaped.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
}
