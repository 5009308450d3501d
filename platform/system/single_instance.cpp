#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>
#include <utility>

#include "platform/system/url_opener.h"

namespace sys {
namespace {

constexpr std::size_t kMaxLine = 4096;
constexpr int kAnswerTimeoutMs = 5000;

bool isWord(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::optional<sockaddr_un> socketAddress(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.empty() || text.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// A file descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Waits for the descriptor to be readable; false on timeout or error.
bool waitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int n;
    while ((n = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

// One line (without its newline), read within the timeout; nothing when it is longer than kMaxLine.
std::optional<std::string> readLine(int fd, int timeoutMs) {
    std::string line;
    char c;
    while (line.size() <= kMaxLine) {
        if (!waitReadable(fd, timeoutMs)) return std::nullopt;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line.push_back(c);
    }
    return std::nullopt;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

enum class Connect { Connected, NobodyListens, Failed };

Connect connectTo(const sockaddr_un& address, Fd& out) {
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return Connect::Failed;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // No socket file, or one that nobody listens on any more (a crashed run's).
        return (errno == ENOENT || errno == ECONNREFUSED) ? Connect::NobodyListens : Connect::Failed;
    }
    out.reset(fd.release());
    return Connect::Connected;
}

}  // namespace

std::optional<std::string> encodeHandoff(const Handoff& handoff) {
    switch (handoff.kind) {
        case Handoff::Kind::Activate: return "activate";
        case Handoff::Kind::Url:
            if (!isSafeUrl(handoff.value)) return std::nullopt;
            return "url " + handoff.value;
        case Handoff::Kind::QuickAction:
            if (!isWord(handoff.value)) return std::nullopt;
            return "quick-action " + handoff.value;
    }
    return std::nullopt;
}

std::optional<Handoff> decodeHandoff(std::string_view line) {
    if (line == "activate") return Handoff{};
    auto valueAfter = [line](std::string_view word) -> std::optional<std::string> {
        if (line.substr(0, word.size()) != word) return std::nullopt;
        return std::string(line.substr(word.size()));
    };
    if (auto url = valueAfter("url "); url && isSafeUrl(*url)) return Handoff{Handoff::Kind::Url, *url};
    if (auto type = valueAfter("quick-action "); type && isWord(*type)) {
        return Handoff{Handoff::Kind::QuickAction, *type};
    }
    return std::nullopt;
}

std::filesystem::path instanceSocketPath(const Sandbox& sandbox) {
    const std::filesystem::path wanted = sandbox.tmp / "instance.sock";
    if (socketAddress(wanted)) return wanted;
    const std::size_t hash = std::hash<std::string>{}(wanted.string());
    return std::filesystem::temp_directory_path() /
           (std::string(kApplicationName) + "-" + std::to_string(::getuid()) + "-" + std::to_string(hash) + ".sock");
}

InstanceServer::InstanceServer(std::filesystem::path path, int listenFd, core::RunLoop& loop, Handler handler)
    : path_(std::move(path)), listenFd_(listenFd), loop_(loop), handler_(std::make_shared<Handler>(std::move(handler))) {
    if (::pipe2(stopFds_, O_CLOEXEC) != 0) stopFds_[0] = stopFds_[1] = -1;
    thread_ = std::thread([this] { serve(); });
}

InstanceServer::~InstanceServer() {
    if (stopFds_[1] >= 0) {
        const char stop = 1;
        while (::write(stopFds_[1], &stop, 1) < 0 && errno == EINTR) {
        }
    }
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
    for (int fd : stopFds_) {
        if (fd >= 0) ::close(fd);
    }
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

void InstanceServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFds_[0], POLLIN, 0}};
        const int n = ::poll(fds, stopFds_[0] >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (fds[1].revents & (POLLIN | POLLHUP)) != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        Fd client(::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC));
        if (client.get() >= 0) serveOne(client.get());
    }
}

// A client that says nothing sensible within the timeout is dropped; the answer says whether its
// hand-off was taken.
void InstanceServer::serveOne(int fd) {
    const std::optional<std::string> line = readLine(fd, kAnswerTimeoutMs);
    const std::optional<Handoff> handoff = line ? decodeHandoff(*line) : std::nullopt;
    if (!handoff) {
        writeAll(fd, "refused\n");
        return;
    }
    loop_.post([handler = handler_, h = *handoff] {
        if (*handler) (*handler)(h);
    });
    writeAll(fd, "ok\n");
}

InstanceClaim claimInstance(const std::filesystem::path& socket, const Handoff& handoff, core::RunLoop& loop,
                            InstanceServer::Handler handler) {
    InstanceClaim claim;
    const std::optional<sockaddr_un> address = socketAddress(socket);
    const std::optional<std::string> line = encodeHandoff(handoff);
    if (!address || !line) {
        claim.error = !address ? "the socket path is too long: " + socket.string() : "nothing sensible to hand over";
        return claim;
    }
    const std::filesystem::path lockPath = socket.string() + ".lock";
    Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        claim.error = "cannot open " + lockPath.string() + ": " + std::strerror(errno);
        return claim;
    }
    while (::flock(lock.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    Fd peer;
    switch (connectTo(*address, peer)) {
        case Connect::Connected: {
            const std::optional<std::string> answer =
                writeAll(peer.get(), *line + "\n") ? readLine(peer.get(), kAnswerTimeoutMs) : std::nullopt;
            if (answer == "ok") {
                claim.handedOver = true;
            } else {
                claim.error = "the running TarvoCameraHD did not take the hand-off";
            }
            return claim;
        }
        case Connect::Failed:
            claim.error = "cannot reach " + socket.string() + ": " + std::strerror(errno);
            return claim;
        case Connect::NobodyListens: break;
    }
    std::error_code ec;
    std::filesystem::remove(socket, ec);
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.get() < 0 || ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(listener.get(), 8) != 0) {
        claim.error = "cannot listen on " + socket.string() + ": " + std::strerror(errno);
        return claim;
    }
    claim.server.reset(new InstanceServer(socket, listener.release(), loop, std::move(handler)));
    return claim;
}

}  // namespace sys
