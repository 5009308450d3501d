#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sys {

// A program started from an argument vector (args[0] looked up on PATH when it has no '/'), never
// through a shell, whose end is waited for on a thread of its own. Going away, the watch stops
// waiting: a program still running is ended (SIGKILL, to it alone) and reaped, `ended` is not
// called, and the thread is joined.
class ChildWatch {
public:
    // `ended` gets the exit code (-1 when a signal ended the program), on the watch's thread.
    // Nothing when the program could not be started.
    static std::unique_ptr<ChildWatch> start(const std::vector<std::string>& args, std::function<void(int exitCode)> ended);
    ~ChildWatch();
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;

    // The program has ended and `ended` has been called.
    bool hasEnded() const;

private:
    ChildWatch(pid_t pid, std::function<void(int)> ended);
    void wait();

    const pid_t pid_;
    std::function<void(int)> ended_;
    mutable std::mutex mutex_;
    bool exited_ = false;    // ended, not yet reaped: the pid still names it
    bool cancelled_ = false;
    bool reported_ = false;
    std::thread thread_;
};

}  // namespace sys
