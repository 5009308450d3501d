#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system/private_folder.h"
#include "platform/system/single_instance.h"
#include "tests/support/run_program.h"

namespace test_support {

// The running application of a home, stopped (as by Ctrl-Z): it holds the home's lock, has named
// its socket in the home's instance folder and listens on it, but never accepts. What connects
// waits in the socket's queue until the queue is full; past that, a connection finds no place.
class StuckInstance {
public:
    StuckInstance(const std::filesystem::path& folder, const std::filesystem::path& socket)
        : socket_(socket), listener_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        std::error_code ec;
        sys::makePrivateFolder(folder, ec);
        lock_ = ::open((folder / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        std::ofstream(folder / "socket") << socket.string();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        address_ = address;
        listening_ = ::flock(lock_, LOCK_EX | LOCK_NB) == 0 &&
                     ::bind(listener_, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) == 0 &&
                     ::listen(listener_, 16) == 0;
    }
    // The one of a home's sandbox.
    explicit StuckInstance(const sys::Sandbox& home) : StuckInstance(sys::instanceFolder(home), sys::instanceSocketPath(home)) {}
    ~StuckInstance() {
        for (int fd : queued_) ::close(fd);
        stopListening();
        std::error_code ec;
        std::filesystem::remove(socket_, ec);
        ::close(lock_);
    }
    StuckInstance(const StuckInstance&) = delete;
    StuckInstance& operator=(const StuckInstance&) = delete;

    bool listening() const { return listening_; }

    // Connects until the queue takes no more; how many it holds.
    std::size_t fillQueue() {
        for (;;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) != 0) {
                ::close(fd);
                return queued_.size();
            }
            queued_.push_back(fd);
        }
    }

    // Lets go of whoever waits for a place in the queue (a start that would wait for ever).
    void stopListening() {
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }

private:
    std::filesystem::path socket_;
    int lock_ = -1;
    int listener_;
    sockaddr_un address_{};
    bool listening_ = false;
    std::vector<int> queued_;
};

// A program that reaches `stuck`, its error output taken too; `ended` says whether it ended within
// `bound`. One still waiting then is let go as the holder stops listening.
struct BoundedRun {
    RunResult run;
    bool ended = false;
};

inline BoundedRun runBeside(StuckInstance& stuck, const std::vector<std::string>& args, std::chrono::seconds bound) {
    auto run = std::async(std::launch::async, [args] { return runProgramCapture(args, ErrorOutput::Captured); });
    BoundedRun result;
    result.ended = run.wait_for(bound) == std::future_status::ready;
    if (!result.ended) stuck.stopListening();
    result.run = run.get();
    return result;
}

}  // namespace test_support
