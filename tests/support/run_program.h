#pragma once

// Starting a program from an argument vector (looked up on PATH, never through a shell) and
// waiting for it to end.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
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

inline pid_t spawn(const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions) {
    if (args.empty()) return -1;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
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

// A program serving a test while it runs (a display, a bus): asked to end, and waited for, when
// this goes.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            // A server a test stopped must go on to end.
            ::kill(pid_, SIGCONT);
            detail::waitForExit(pid_);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void start(const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions) {
        pid_ = detail::spawn(args, actions);
    }

    // Sends the server a signal (SIGSTOP makes it hang, SIGCONT lets it go on).
    bool signal(int sig) const { return pid_ > 0 && ::kill(pid_, sig) == 0; }

private:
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
