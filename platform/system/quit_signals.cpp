#include "platform/system/quit_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <iterator>

namespace sys {
namespace {

// The handler's way out: a pipe made once and kept for the life of the process, so that a handler
// still running on another thread while an owner goes never writes to a closed or reused
// descriptor. Both ends do not block: a flood of signals fills the pipe and is dropped, and the
// reader empties it without waiting.
struct SignalPipe {
    int read = -1;
    int write = -1;
};

const SignalPipe& signalPipe() {
    static const SignalPipe pipe = [] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return SignalPipe{};
        return SignalPipe{fds[0], fds[1]};
    }();
    return pipe;
}

// Set before any handler is installed; a handler may only touch a lock-free atomic.
std::atomic<int> handlerFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(handlerFd.load(), &byte, 1);
    errno = saved;
}

// Takes what the pipe holds; how many bytes that was.
int drain(int fd) {
    int count = 0;
    std::array<char, 64> bytes;
    for (ssize_t n; (n = ::read(fd, bytes.data(), bytes.size())) > 0 || (n < 0 && errno == EINTR);) {
        if (n > 0) count += static_cast<int>(n);
    }
    return count;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
    const SignalPipe& signals = signalPipe();
    if (signals.read < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) return;
    handlerFd.store(signals.write);
    // Signals that came after an earlier owner stopped reading are not this one's.
    drain(signals.read);
    // The thread ends when the stop pipe's write end is closed: no write that could fail.
    thread_ = std::thread([this, fd = signals.read, stop = stop_[0]] {
        for (;;) {
            std::array<pollfd, 2> waits{{{fd, POLLIN, 0}, {stop, POLLIN, 0}}};
            if (::poll(waits.data(), waits.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waits[1].revents != 0) return;
            for (int n = drain(fd); n > 0; --n) {
                if (onQuit_) onQuit_();
            }
        }
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls the signal interrupts go on, as they would without a handler.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals() {
    if (!thread_.joinable()) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    ::close(stop_[1]);
    thread_.join();
    ::close(stop_[0]);
}

}  // namespace sys
