#include "platform/system/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

namespace sys {
namespace {

// Where the handler writes; a signal handler may only touch a lock-free atomic and write(2).
std::atomic<int> wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr char kSignalled = 1;
constexpr char kStop = 0;

void onSignal(int) {
    const int saved = errno;
    if (const int fd = wakeFd.load(); fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, &kSignalled, 1);
    }
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) return;
    wakeFd.store(pipe_[1]);
    thread_ = std::thread([this] {
        for (;;) {
            char byte = kStop;
            const ssize_t n = ::read(pipe_[0], &byte, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1 || byte == kStop) return;
            if (onQuit_) onQuit_();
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
    wakeFd.store(-1);
    [[maybe_unused]] const ssize_t n = ::write(pipe_[1], &kStop, 1);
    thread_.join();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

}  // namespace sys
