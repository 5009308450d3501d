/*
 * Starts programs with posix_spawnp from an argument vector and the current environment, with no
 * shell in between. startProgram reaps the child on a detached thread. siblingProgram resolves a
 * name against the running executable's folder.
 */
#include "platform/system/program_start.h"

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace sys {

pid_t spawnProgram(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty()) return -1;
    // argv needs mutable char pointers, so the strings are copied, and the copies must outlive the
    // spawn call.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

bool startProgram(const std::vector<std::string>& args) {
    const pid_t pid = spawnProgram(args);
    if (pid < 0) return false;
    // The program may run for long; do not hold the caller, but leave no zombie behind.
    std::thread([pid] {
        int status = 0;
        // waitpid is called again whenever a signal interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string siblingProgram(const std::string& name) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = exe.parent_path() / name;
        if (::access(beside.c_str(), X_OK) == 0) return beside.string();
    }
    return name;
}

}  // namespace sys
