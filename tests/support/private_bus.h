#pragma once

// A D-Bus daemon of the test's own, on a socket in a temporary folder: backends and stand-in
// services meet there and never on the machine's buses.

#include <signal.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace test_support {

class PrivateBus {
public:
    PrivateBus() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        pid_ = detail::spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                              "--address=unix:dir=" + dir_.path().string()},
                             &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The daemon prints its address once it listens.
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') address_.push_back(c);
        ::close(fds[0]);
    }
    ~PrivateBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            detail::waitForExit(pid_);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon did not start (no dbus-daemon on the machine).
    const std::string& address() const { return address_; }

private:
    TempDir dir_{"tarvo-bus"};
    pid_t pid_ = -1;
    std::string address_;
};

}  // namespace test_support
