// Peak memory of a batch run: the built qxlink reads 1 MB of text from the virtual pen
// program at 115200 baud and writes it as ASCII, against a run that reads nothing (a pen
// without scans). Goal: the 1 MB run needs less than 2.5 MB above the empty run.
//
//   bench-batch_memory [QXLINK QX-VPEN]   (default: the programs beside this one)
//
// The peak is the child's ru_maxrss as wait4 reports it. Standard output goes to a
// temporary file so that the byte count of the export can be checked.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int scan_text = 127; // bytes of text per scan: 126 letters and a line feed
constexpr int megabyte = 1 << 20;

std::string beside_this_program(const char* name)
{
    char self[4096];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = length > 0 ? std::string(self, length) : std::string("./x");
    return path.substr(0, path.rfind('/') + 1) + name;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

struct pen_process {
    pid_t pid = -1;
    std::string device;
};

// Starts the pen program and reads the device it names.
pen_process start_pen(const std::string& program, const std::string& scans_file)
{
    std::vector<std::string> args = { program };
    if (!scans_file.empty())
        args.insert(args.end(), { "--scans", scans_file });
    std::vector<char*> argv = pointers(args);
    int out[2];
    pen_process pen;
    if (::pipe(out) != 0)
        return pen;
    pen.pid = ::fork();
    if (pen.pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    pollfd ready = { out[0], POLLIN, 0 };
    char c;
    while (::poll(&ready, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        pen.device += c;
    ::close(out[0]);
    return pen;
}

void stop_pen(const pen_process& pen)
{
    if (pen.pid > 0) {
        ::kill(pen.pid, SIGTERM);
        ::waitpid(pen.pid, nullptr, 0);
    }
}

struct batch_figures {
    int status = -1;
    long peak_kb = 0;
    long long written = 0;
    double seconds = 0;
};

batch_figures run_batch(const std::string& qxlink, const std::string& device,
    const std::string& home, const std::string& output)
{
    std::vector<std::string> args
        = { qxlink, "-batch", "-d", device, "-s", "115200", "-f", "ascii" };
    std::vector<std::string> env = { "HOME=" + home, "LC_ALL=C", "PATH=/usr/bin:/bin" };
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    batch_figures figures;
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || ::dup2(out, 1) < 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    if (::wait4(child, &status, 0, &usage) == child && WIFEXITED(status))
        figures.status = WEXITSTATUS(status);
    figures.seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.peak_kb = usage.ru_maxrss;
    struct stat info { };
    if (::stat(output.c_str(), &info) == 0)
        figures.written = info.st_size;
    return figures;
}

// One scan per line, each of 126 letters and an escaped line feed, 1 MB in all.
void write_scans(const std::string& path)
{
    std::ofstream file(path);
    for (int total = 0; total < megabyte; total += scan_text) {
        for (int i = 0; i < scan_text - 1; ++i)
            file << static_cast<char>('a' + (total + i) % 26);
        file << "\\n\n";
    }
}

batch_figures measure(const std::string& qxlink, const std::string& vpen, const std::string& dir,
    const std::string& scans)
{
    pen_process pen = start_pen(vpen, scans);
    batch_figures figures;
    if (!pen.device.empty())
        figures = run_batch(qxlink, pen.device, dir, dir + "/out.txt");
    stop_pen(pen);
    return figures;
}

void print_row(const char* name, const batch_figures& figures)
{
    std::printf("%-14s status %d  peak RSS %6ld KB  stdout %8lld bytes  %6.1f s\n", name,
        figures.status, figures.peak_kb, figures.written, figures.seconds);
}

} // namespace

int main(int argc, char** argv)
{
    std::string qxlink = argc > 2 ? argv[1] : beside_this_program("qxlink");
    std::string vpen = argc > 2 ? argv[2] : beside_this_program("qx-vpen");
    char dir_name[] = "/tmp/qx-bench-batch-XXXXXX";
    if (!::mkdtemp(dir_name))
        return 1;
    std::string dir = dir_name;
    std::ofstream(dir + "/.qxrc") << "Language: English\n";
    write_scans(dir + "/scans.txt");

    batch_figures empty = measure(qxlink, vpen, dir, "");
    batch_figures full = measure(qxlink, vpen, dir, dir + "/scans.txt");
    print_row("no scans", empty);
    print_row("1 MB of text", full);
    long extra = full.peak_kb - empty.peak_kb;
    std::printf("difference: %ld KB (goal: under 2560 KB) -> %s\n", extra,
        full.status == 0 && full.written >= megabyte && extra < 2560 ? "met" : "NOT met");

    std::string command = "rm -rf '" + dir + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
