// Test support: the virtual pen program (qx-vpen) serving for the length of a scope.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct pen_program {
    // Starts QXVPEN_BIN with args and waits until it names its device; throws
    // std::runtime_error when it does not within 10 s.
    explicit pen_program(const std::vector<std::string>& args);
    ~pen_program(); // SIGTERM, then waits for it
    pen_program(const pen_program&) = delete;
    pen_program& operator=(const pen_program&) = delete;

    pid_t pid = -1;
    std::string device; // the pty slave the program under test opens
};
