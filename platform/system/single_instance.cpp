#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <system_error>
#include <utility>

#include "platform/system/files.h"
#include "platform/system/private_folder.h"
#include "platform/system/url_opener.h"

namespace sys {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Clients served at once: past them, a silent one gives way, or the newcomer hears "busy".
constexpr std::size_t kMaxClients = 32;
// How often a second start looks again for the socket of a home that is held.
constexpr auto kSocketRetry = std::chrono::milliseconds(50);
// In the instance folder: the lock its holder holds, and the file naming the socket it listens on.
constexpr const char* kLockName = "lock";
constexpr const char* kSocketNoteName = "socket";

SteadyClock::time_point after(double seconds) {
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

// Milliseconds left until `deadline` for poll, rounded up so a wait never ends early; 0 once past.
int msUntil(SteadyClock::time_point deadline) {
    const auto left = deadline - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return 0;
    return static_cast<int>(std::ceil(std::chrono::duration<double, std::milli>(left).count()));
}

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

// Whether the other end of a connection has closed it: a line it left is not carried out, since
// whoever sent it has been told it failed (or was stopped and gave up) and went on without it.
bool hungUp(int fd) {
    pollfd p{fd, 0, 0};
    int n;
    while ((n = ::poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    return n > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

// Waits for the descriptor to be readable (or writable); false on timeout or error.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    int n;
    while ((n = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

// One line (without its newline), read before `deadline`; nothing when it is longer than
// kMaxHandoffLine.
std::optional<std::string> readLine(int fd, SteadyClock::time_point deadline) {
    std::string line;
    char c;
    while (line.size() <= kMaxHandoffLine) {
        if (!waitFor(fd, POLLIN, msUntil(deadline))) return std::nullopt;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line.push_back(c);
    }
    return std::nullopt;
}

// Sends all of `text` on a non-blocking socket before `deadline` (by default, only what goes at once).
bool writeAll(int fd, std::string_view text, SteadyClock::time_point deadline = {}) {
    while (!text.empty()) {
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, msUntil(deadline))) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The address of `socket` through its folder, opened: it fits whatever the folder's path. Nothing,
// with `problem` set, when the folder is not the user's private one (what listens in a folder
// others can put things in may be theirs) or the socket's own name is too long.
std::optional<sockaddr_un> addressThroughFolder(const std::filesystem::path& socket, Fd& folder, std::string& problem) {
    folder.reset(openPrivateFolder(socket.parent_path(), problem));
    if (folder.get() < 0) return std::nullopt;
    const std::optional<sockaddr_un> address =
        socketAddress(std::filesystem::path("/proc/self/fd/" + std::to_string(folder.get())) / socket.filename());
    if (!address) problem = "the socket's name is too long: " + socket.filename().string();
    return address;
}

enum class Connect { Connected, NobodyListens, QueueFull, Failed };

// Never waits: a listener whose queue of connections is full makes a blocking connect wait until
// it accepts, which a stopped holder never does. `failure` says why it Failed.
Connect connectTo(const std::filesystem::path& socket, Fd& out, std::string& failure) {
    Fd folder;
    std::string problem;
    const std::optional<sockaddr_un> address = addressThroughFolder(socket, folder, problem);
    if (!address) {
        failure = "cannot reach " + socket.string() + ": " + problem;
        return Connect::Failed;
    }
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0 || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        if (fd.get() >= 0 && errno == EAGAIN) return Connect::QueueFull;
        // No socket file, or one that nobody listens on any more (a crashed run's).
        if (fd.get() >= 0 && (errno == ENOENT || errno == ECONNREFUSED)) return Connect::NobodyListens;
        failure = "cannot reach " + socket.string() + ": " + std::strerror(errno);
        return Connect::Failed;
    }
    out.reset(fd.release());
    return Connect::Connected;
}

// The socket the holder of the home named in its instance folder; nothing before it has. A name
// that leads nowhere from here (too long, or relative to the holder's own current folder, as an
// earlier version wrote it) is nothing too, with `unusable` saying why: waiting will not mend it.
std::optional<std::filesystem::path> namedSocket(const std::filesystem::path& folder, std::string& unusable) {
    Fd note(::open((folder / kSocketNoteName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (note.get() < 0) return std::nullopt;
    std::string text;
    char buffer[512];
    ssize_t n;
    while (text.size() <= PATH_MAX && (n = ::read(note.get(), buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (text.empty()) return std::nullopt;
    if (text.size() > PATH_MAX) {
        unusable = "names its socket in " + (folder / kSocketNoteName).string() + " by a name longer than any path";
        return std::nullopt;
    }
    if (text.front() != '/') {
        unusable = "names its socket by a path relative to its own current folder (" + text + "), which cannot be reached from here";
        return std::nullopt;
    }
    return std::filesystem::path(text);
}

// What stands in a path: "a folder", "a file", ...
std::string whatIsAt(std::filesystem::file_status status) {
    switch (status.type()) {
        case std::filesystem::file_type::directory: return "a folder";
        case std::filesystem::file_type::regular: return "a file";
        case std::filesystem::file_type::symlink: return "a symbolic link";
        default: return "something else";
    }
}

}  // namespace

std::optional<std::string> encodeHandoff(const Handoff& handoff) {
    // The running application refuses a longer line.
    auto fitting = [](std::string line) -> std::optional<std::string> {
        if (line.size() > kMaxHandoffLine) return std::nullopt;
        return line;
    };
    switch (handoff.kind) {
        case Handoff::Kind::Activate: return "activate";
        case Handoff::Kind::Url:
            if (!isSafeUrl(handoff.value)) return std::nullopt;
            return fitting("url " + handoff.value);
        case Handoff::Kind::QuickAction:
            if (!isWord(handoff.value)) return std::nullopt;
            return fitting("quick-action " + handoff.value);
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

std::filesystem::path instanceFolder(const Sandbox& sandbox) {
    const std::filesystem::path kept = sandbox.preferences / "instance";
    // A settings folder this user cannot write (another owner's, mode 555) cannot hold the folder,
    // and no start of this user can make it there either: all of them meet in the cache folder.
    struct stat st {};
    if (::lstat(kept.c_str(), &st) != 0 && errno == ENOENT && ::access(sandbox.preferences.c_str(), W_OK | X_OK) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS)) {
        return sandbox.caches / "instance";
    }
    return kept;
}

std::filesystem::path instanceSocketPath(const Sandbox& sandbox) { return sandbox.tmp / "instance.sock"; }

// What the server thread and the main loop's tasks share: the handler, and the event that wakes the
// server when the loop has taken a hand-off. It outlives the server while tasks are queued.
struct InstanceServer::Shared {
    Handler handler;
    Fd wake;
};

namespace {

// A hand-off's fate, decided once between the main loop (taken, or given up when its sender has
// gone) and the server (given up at the end of the client's turn).
enum TurnState : int { kWaiting, kTaken, kGivenUp };

// A client's hand-off waiting for the main loop, with its own copy of the connection so that the
// loop can see whether the sender is still there.
struct Turn {
    std::atomic<int> state{kWaiting};
    Fd peer;
};

}  // namespace

struct InstanceServer::Client {
    Fd fd;
    std::string received;
    SteadyClock::time_point deadline;
    std::shared_ptr<Turn> turn;  // set once its hand-off is posted
    bool done = false;
};

InstanceServer::InstanceServer(std::filesystem::path path, std::filesystem::path note, int lockFd, int listenFd,
                               core::RunLoop& loop, Handler handler, double clientSeconds)
    : path_(std::move(path)),
      note_(std::move(note)),
      lockFd_(lockFd),
      listenFd_(listenFd),
      loop_(loop),
      shared_(std::make_shared<Shared>()),
      clientSeconds_(clientSeconds) {
    shared_->handler = std::move(handler);
    shared_->wake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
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
    for (int fd : stopFds_) {
        if (fd >= 0) ::close(fd);
    }
    std::error_code ec;
    std::filesystem::remove(note_, ec);
    std::filesystem::remove(path_, ec);
    ::close(listenFd_);
    // Last: the home is free only once its socket is gone.
    ::close(lockFd_);
}

// Reads what the client sent so far; its first whole line is refused or posted to the main loop,
// and it is not read again. No more than the longest line is ever kept.
void InstanceServer::readFrom(Client& client) {
    char buffer[512];
    const std::size_t room = kMaxHandoffLine + 1 - client.received.size();
    const ssize_t n = ::read(client.fd.get(), buffer, std::min(sizeof buffer, room));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        client.done = true;
        return;
    }
    client.received.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = client.received.find('\n');
    if (end == std::string::npos) {
        if (client.received.size() > kMaxHandoffLine) {
            writeAll(client.fd.get(), "refused\n");
            client.done = true;
        }
        return;
    }
    const std::optional<Handoff> handoff = decodeHandoff(std::string_view(client.received).substr(0, end));
    client.received.clear();
    if (hungUp(client.fd.get())) {
        client.done = true;
        return;
    }
    if (!handoff) {
        writeAll(client.fd.get(), "refused\n");
        client.done = true;
        return;
    }
    client.turn = std::make_shared<Turn>();
    client.turn->peer.reset(::fcntl(client.fd.get(), F_DUPFD_CLOEXEC, 0));
    loop_.post([shared = shared_, turn = client.turn, h = *handoff] {
        // The process may have been stopped between the line and this turn of the loop.
        const bool gone = turn->peer.get() < 0 || hungUp(turn->peer.get());
        int waiting = kWaiting;
        if (!turn->state.compare_exchange_strong(waiting, gone ? kGivenUp : kTaken)) return;
        const std::uint64_t one = 1;
        while (::write(shared->wake.get(), &one, sizeof one) < 0 && errno == EINTR) {
        }
        if (!gone && shared->handler) shared->handler(h);
    });
}

void InstanceServer::serve() {
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({listenFd_, POLLIN, 0});
        fds.push_back({shared_->wake.get(), POLLIN, 0});
        if (stopFds_[0] >= 0) fds.push_back({stopFds_[0], POLLIN, 0});
        const std::size_t first = fds.size();
        auto next = SteadyClock::time_point::max();
        for (const auto& c : clients) {
            // One whose hand-off waits for the main loop is woken by the loop, not by its socket:
            // what it sends after its line, or its hanging up, is not looked at.
            fds.push_back({c->turn ? -1 : c->fd.get(), POLLIN, 0});
            next = std::min(next, c->deadline);
        }
        const int timeout = clients.empty() ? -1 : msUntil(next);
        const int n = ::poll(fds.data(), fds.size(), timeout);
        if (n < 0 && errno != EINTR) return;
        if (n < 0) continue;
        if (stopFds_[0] >= 0 && (fds[2].revents & (POLLIN | POLLHUP)) != 0) return;
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            while (::read(shared_->wake.get(), &count, sizeof count) < 0 && errno == EINTR) {
            }
        }
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if ((fds[first + i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) readFrom(*clients[i]);
        }
        const auto now = SteadyClock::now();
        for (const auto& c : clients) {
            if (c->done) continue;
            const int state = c->turn ? c->turn->state.load() : kWaiting;
            if (state != kWaiting) {
                // Taken, or given up because nobody is there to hear it.
                if (state == kTaken) writeAll(c->fd.get(), "ok\n");
                c->done = true;
            } else if (now >= c->deadline) {
                // A client that never said anything sensible is dropped; one whose hand-off the
                // main loop did not take in time hears so, and the hand-off is given up.
                if (c->turn) {
                    int waiting = kWaiting;
                    const bool givenUp = c->turn->state.compare_exchange_strong(waiting, kGivenUp);
                    writeAll(c->fd.get(), givenUp ? "busy\n" : "ok\n");
                }
                c->done = true;
            }
        }
        std::erase_if(clients, [](const std::unique_ptr<Client>& c) { return c->done; });
        if ((fds[0].revents & POLLIN) == 0) continue;
        for (;;) {
            Fd fd(::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (fd.get() < 0) break;
            if (clients.size() >= kMaxClients) {
                // Full: the longest-waiting client that has not said its line yet gives way; when
                // every one waits for the main loop, the newcomer is told to come back.
                const auto silent = std::find_if(clients.begin(), clients.end(), [](const auto& c) { return !c->turn; });
                if (silent == clients.end()) {
                    writeAll(fd.get(), "busy\n");
                    continue;
                }
                writeAll((*silent)->fd.get(), "busy\n");
                clients.erase(silent);
            }
            auto client = std::make_unique<Client>();
            client->fd.reset(fd.release());
            client->deadline = after(clientSeconds_);
            clients.push_back(std::move(client));
        }
    }
}

namespace {

// Takes the home's lock without waiting; the descriptor that holds it, or -1 when another process
// holds it (or it cannot be had: `error` says why).
int tryLockHome(const std::filesystem::path& lockPath, std::string& error) {
    // A link in the lock's place is not followed: opening it would make or lock a file elsewhere.
    Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) {
        error = "cannot open " + lockPath.string() + ": " + std::strerror(errno);
        return -1;
    }
    int result;
    while ((result = ::flock(lock.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        if (errno != EWOULDBLOCK) error = "cannot lock " + lockPath.string() + ": " + std::strerror(errno);
        return -1;
    }
    return lock.release();
}

}  // namespace

namespace {

// Hands `handoff` to the application holding the home of the instance folder `folder`, waiting a
// little for it to name its socket when it is still making it. When nobody holds the home,
// `whenFree` has its lock and answers.
InstanceClaim reachHolder(const std::filesystem::path& folder, const Handoff& handoff, const InstanceTimeouts& timeouts,
                          const std::function<InstanceClaim(Fd& lock)>& whenFree) {
    InstanceClaim claim;
    const std::optional<std::string> line = encodeHandoff(handoff);
    if (!line) {
        claim.error = "nothing sensible to hand over";
        return claim;
    }
    // What is in a folder others could put things in says nothing about this user's application.
    if (const std::optional<std::string> problem = privateFolderProblem(folder)) {
        claim.error = "cannot tell whether TarvoCameraHD runs on this home: " + *problem;
        return claim;
    }
    const auto socketDeadline = after(timeouts.socket);
    // A holder that says it is busy is asked again while a whole turn on its server still ends
    // within the wait for the first answer.
    std::optional<SteadyClock::time_point> answerDeadline;
    // A holder whose queue of connections is full is waited for this long.
    std::optional<SteadyClock::time_point> queueDeadline;
    for (;;) {
        Fd lock(tryLockHome(folder / kLockName, claim.error));
        if (!claim.error.empty()) return claim;
        if (lock.get() >= 0) return whenFree(lock);
        std::string unusable;
        const std::optional<std::filesystem::path> socket = namedSocket(folder, unusable);
        if (!unusable.empty()) {
            claim.error = "another TarvoCameraHD holds this home but " + unusable;
            return claim;
        }
        Fd peer;
        switch (socket ? connectTo(*socket, peer, claim.error) : Connect::NobodyListens) {
            case Connect::Connected: {
                if (!answerDeadline) answerDeadline = after(timeouts.answer);
                // A server that turns it away at once may close before the line is sent: what it
                // said is read all the same.
                const auto turnEnd = after(timeouts.answer);
                const bool sent = writeAll(peer.get(), *line + "\n", turnEnd);
                const std::optional<std::string> answer = readLine(peer.get(), turnEnd);
                if (sent && answer == "ok") {
                    claim.handedOver = true;
                    return claim;
                }
                if (!answer) {
                    claim.error = "the TarvoCameraHD running on this home does not answer on " + socket->string();
                    return claim;
                }
                if (answer != "busy" || after(timeouts.client) + kSocketRetry >= *answerDeadline) {
                    claim.error = "the TarvoCameraHD running on this home did not take the hand-off";
                    return claim;
                }
                break;
            }
            case Connect::QueueFull:
                if (!queueDeadline) queueDeadline = after(timeouts.connect);
                if (SteadyClock::now() >= *queueDeadline) {
                    claim.error = "the TarvoCameraHD running on this home does not answer: its queue of connections is full (" +
                                  socket->string() + ")";
                    return claim;
                }
                break;
            case Connect::Failed: return claim;
            case Connect::NobodyListens:
                if (SteadyClock::now() >= socketDeadline) {
                    claim.error = "another TarvoCameraHD holds this home but does not answer " +
                                  (socket ? "on " + socket->string() : "(it has not said where it listens)");
                    return claim;
                }
                break;
        }
        std::this_thread::sleep_for(kSocketRetry);
    }
}

}  // namespace

InstanceClaim claimInstance(const std::filesystem::path& folder, const std::filesystem::path& socket,
                            const Handoff& handoff, core::RunLoop& loop, InstanceServer::Handler handler,
                            const InstanceTimeouts& timeouts) {
    std::error_code made;
    if (!makePrivateFolder(folder, made)) {
        InstanceClaim claim;
        claim.error = "cannot make " + folder.string() + ": " + made.message();
        return claim;
    }
    return reachHolder(folder, handoff, timeouts, [&](Fd& lock) {
        InstanceClaim claim;
        // A name a crashed run left would send later starts to a socket nobody listens on; a run
        // killed while writing it left its temporary file.
        const std::filesystem::path note = folder / kSocketNoteName;
        std::error_code ec;
        std::filesystem::remove(note, ec);
        removeInterruptedWrites(note);
        Fd socketFolder;
        std::string problem;
        const std::optional<sockaddr_un> address = addressThroughFolder(socket, socketFolder, problem);
        if (!address) {
            claim.error = "cannot listen on " + socket.string() + ": " + problem;
            return claim;
        }
        // The home is ours: a socket still there is a crashed run's. Anything else there is not
        // ours to remove.
        const std::filesystem::file_status there = std::filesystem::symlink_status(socket, ec);
        if (std::filesystem::exists(there) && !std::filesystem::is_socket(there)) {
            claim.error = "cannot listen on " + socket.string() + ": " + whatIsAt(there) + " is in its place, not a socket";
            return claim;
        }
        std::filesystem::remove(socket, ec);
        Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (listener.get() < 0 || ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
            ::listen(listener.get(), 16) != 0) {
            claim.error = "cannot listen on " + socket.string() + ": " + std::strerror(errno);
            return claim;
        }
        if (!writeFileAtomically(note, socket.string(), 0600)) {
            claim.error = "cannot write " + note.string();
            std::filesystem::remove(socket, ec);
            return claim;
        }
        claim.server.reset(new InstanceServer(socket, note, lock.release(), listener.release(), loop, std::move(handler),
                                              timeouts.client));
        return claim;
    });
}

bool whileHomeIsFree(const std::filesystem::path& folder, const std::function<void()>& work) {
    std::error_code made;
    makePrivateFolder(folder, made);
    if (privateFolderProblem(folder)) return false;
    std::string error;
    const Fd lock(tryLockHome(folder / kLockName, error));
    if (lock.get() < 0) return false;
    work();
    return true;
}

InstanceClaim handToRunning(const std::filesystem::path& folder, const Handoff& handoff, const InstanceTimeouts& timeouts) {
    // No instance folder: no application ever ran on the home.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, ec))) return {};
    // A free home is let go at once: the caller starts its application, which takes it.
    return reachHolder(folder, handoff, timeouts, [](Fd&) { return InstanceClaim{}; });
}

}  // namespace sys
