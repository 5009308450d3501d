#pragma once

// An X server of the test's own (Xvfb on a free display number, no TCP), with a window manager
// when asked: window and clipboard tests meet there and never on the desktop's display.

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace test_support {

// Windows on a bare X server have no frame and keep the focus they are given; a window manager
// frames them and moves the focus with clicks, as on a desktop.
enum class WindowManager { None, Openbox };

class PrivateXServer {
public:
    // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
    explicit PrivateXServer(const std::string& screen = "64x64x24", WindowManager manager = WindowManager::None) {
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
        if (!display_.empty() && manager == WindowManager::Openbox) startOpenbox();
    }

    // Empty when the server did not start (no Xvfb on the machine).
    const std::string& display() const { return display_; }

private:
    // Openbox runs its start-up command once it manages the screen; until then a window would open
    // without a frame and take the focus by itself. Empty display when it does not come up.
    void startOpenbox() {
        const TempDir folder("tarvo-openbox");
        const std::filesystem::path ready = folder.path() / "ready";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        manager_.start({"env", "DISPLAY=" + display_, "openbox", "--sm-disable", "--startup", "touch " + ready.string()},
                       &actions);
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 400 && !std::filesystem::exists(ready); ++i) ::usleep(25000);
        if (!std::filesystem::exists(ready)) display_.clear();
    }

    ServerProcess server_;
    // Ends before the server.
    ServerProcess manager_;
    std::string display_;
};

}  // namespace test_support
