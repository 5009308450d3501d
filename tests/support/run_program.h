#pragma once

// Starting a program from an argument vector (looked up on PATH, never through a shell) and
// waiting for it to end.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {

// The application program of this build.
inline std::filesystem::path tarvoProgram() { return std::filesystem::path(TARVO_BINARY_DIR) / "TarvoCameraHD"; }

struct RunResult {
    int exitCode = -1;
    std::string out;
};

namespace detail {

// With `ownGroup` the program leads a process group of its own, which its children join, and is
// killed when the thread that started it ends (the test's, also when the test is interrupted or
// crashes: out of the terminal's group, Ctrl-C no longer reaches it).
inline pid_t spawn(const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions,
                   bool ownGroup = false) {
    if (args.empty()) return -1;
    std::vector<std::string> command = args;
    if (ownGroup) command.insert(command.begin(), {"setpriv", "--pdeathsig", "KILL", "--"});
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, argv[0], actions, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    return started ? pid : -1;
}

inline int waitForExit(pid_t pid) {
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What comes on `fd` up to its first newline (a server saying where it listens); closes `fd`.
inline std::string readLineAndClose(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(fd);
    return line;
}

}  // namespace detail

// A program serving a test while it runs (a display, a bus, the application in a window), in a
// process group of its own. When this goes, the group is asked to end and, past `grace`, killed:
// the program ends with its test even when it hangs, and so does whatever it started that is still
// in its group (a child it forked and left stuck, say).
class ServerProcess {
public:
    explicit ServerProcess(std::chrono::milliseconds grace = std::chrono::seconds(10)) : grace_(grace) {}
    ~ServerProcess() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGTERM);
        // A program a test stopped must go on to end.
        ::kill(-pid_, SIGCONT);
        waitFor(grace_);
        ::kill(-pid_, SIGKILL);
        detail::waitForExit(pid_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void start(const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions) {
        pid_ = detail::spawn(args, actions, true);
    }

    // Sends the program a signal (SIGSTOP makes it hang, SIGCONT lets it go on).
    bool signal(int sig) const { return pid_ > 0 && ::kill(pid_, sig) == 0; }

    // The program's exit code once it has ended, waited for up to `limit`; -1 while it runs on (it
    // is ended with this), when it did not start or did not exit normally. An ended program is
    // reaped only with this, so that its number keeps naming its group until then.
    int waitFor(std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
                return -1;
            if (info.si_pid == pid_) return info.si_code == CLD_EXITED ? info.si_status : -1;
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    std::chrono::milliseconds grace_;
    pid_t pid_ = -1;
};

// The program's exit code; -1 when it did not start or did not exit normally.
inline int runProgram(const std::vector<std::string>& args) {
    return detail::waitForExit(detail::spawn(args, nullptr));
}

// The same, with the program's standard output written to `out`.
inline int runProgramTo(const std::vector<std::string>& args, const std::filesystem::path& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = detail::spawn(args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return detail::waitForExit(pid);
}

// Where a captured program's error output goes.
enum class ErrorOutput { Shown, Discarded, Captured };

// The exit code and what the program wrote to its standard output, with its error output shown,
// thrown away or taken into `out` as well.
inline RunResult runProgramCapture(const std::vector<std::string>& args, ErrorOutput errors) {
    RunResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (errors == ErrorOutput::Discarded) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (errors == ErrorOutput::Captured) posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    const pid_t pid = detail::spawn(args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::array<char, 4096> buffer;
    ssize_t n;
    while ((n = ::read(fds[0], buffer.data(), buffer.size())) > 0) {
        result.out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    result.exitCode = detail::waitForExit(pid);
    return result;
}

// The same; the error output is thrown away when `quiet`.
inline RunResult runProgramCapture(const std::vector<std::string>& args, bool quiet = false) {
    return runProgramCapture(args, quiet ? ErrorOutput::Discarded : ErrorOutput::Shown);
}

}  // namespace test_support
