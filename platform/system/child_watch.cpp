/*
 * Starts a program and waits for its end on a thread of its own. The wait runs in two steps, first
 * without reaping and then reaping, and `mutex_` orders them against the destructor's kill and
 * cancel.
 */
#include "platform/system/child_watch.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/system/program_start.h"

namespace sys {

std::unique_ptr<ChildWatch> ChildWatch::start(const std::vector<std::string>& args, std::function<void(int)> ended) {
    const pid_t pid = spawnProgram(args);
    // A failed start returns nothing, so no thread is made.
    if (pid < 0) return nullptr;
    return std::unique_ptr<ChildWatch>(new ChildWatch(pid, std::move(ended)));
}

ChildWatch::ChildWatch(pid_t pid, std::function<void(int)> ended) : pid_(pid), ended_(std::move(ended)) {
    thread_ = std::thread([this] { wait(); });
}

void ChildWatch::wait() {
    // Waited for without reaping first: until it is reaped the pid cannot name another process,
    // so the destructor may signal it safely.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard lock(mutex_);
        exited_ = true;
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // This is -1 after the destructor's SIGKILL too, though `ended` is then not called.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::lock_guard lock(mutex_);
    // `ended` runs with the mutex held, so the destructor waits for it to finish, and it must not
    // call `hasEnded`.
    if (!cancelled_ && ended_) ended_(code);
    reported_ = true;
}

ChildWatch::~ChildWatch() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        // Once `exited_` is set the program has already ended, so no signal is sent.
        if (!exited_) ::kill(pid_, SIGKILL);
    }
    thread_.join();
}

bool ChildWatch::hasEnded() const {
    std::lock_guard lock(mutex_);
    return reported_;
}

}  // namespace sys
