#pragma once

// A D-Bus daemon of the test's own, on a socket in a temporary folder: backends and stand-in
// services meet there and never on the machine's buses.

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
        server_.start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                       "--address=unix:dir=" + dir_.path().string()},
                      &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The daemon prints its address once it listens.
        address_ = detail::readLineAndClose(fds[0]);
    }

    // Empty when the daemon did not start (no dbus-daemon on the machine).
    const std::string& address() const { return address_; }

    // The daemon stops answering, as a hung bus does, until it is resumed.
    bool hang() const { return server_.signal(SIGSTOP); }
    bool resume() const { return server_.signal(SIGCONT); }

private:
    TempDir dir_{"tarvo-bus"};
    // Ends before its socket's folder goes.
    ServerProcess server_;
    std::string address_;
};

}  // namespace test_support
