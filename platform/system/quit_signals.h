#pragma once

#include <csignal>
#include <functional>
#include <iterator>
#include <thread>

namespace sys {

// SIGTERM (a logout, a service manager), SIGINT (Ctrl-C in the terminal) and SIGHUP (the terminal
// that started the program closed) ask the program to end, as closing its window does, instead of
// killing it in the middle of its work. `onQuit` runs on a thread of this object's own, once per
// signal. The actions before it come back when it goes. One at a time in a process.
class QuitSignals {
public:
    explicit QuitSignals(std::function<void()> onQuit);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    std::function<void()> onQuit_;
    // Closing its write end stops the thread.
    int stop_[2] = {-1, -1};
    struct sigaction previous_[std::size(kSignals)] = {};
    std::thread thread_;
};

}  // namespace sys
