#pragma once

// An X server of the test's own (Xvfb on a free display number, no TCP): window and clipboard
// tests meet there and never on the desktop's display.

#include <string>

#include "tests/support/run_program.h"

namespace test_support {

class PrivateXServer {
public:
    // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
    explicit PrivateXServer(const std::string& screen = "64x64x24") {
        int fds[2];
        if (::pipe(fds) != 0) return;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // Xvfb picks a free display and writes its number on the descriptor once it listens.
        // Its output goes nowhere: a server outliving a crashed test must not hold the test's pipes open.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        server_.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", screen},
                      &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        const std::string number = detail::readLineAndClose(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }

    // Empty when the server did not start (no Xvfb on the machine).
    const std::string& display() const { return display_; }

private:
    ServerProcess server_;
    std::string display_;
};

}  // namespace test_support
