#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/run_loop.h"
#include "platform/system/sandbox.h"

namespace sys {

// What a second start of the application hands to the running one.
struct Handoff {
    enum class Kind { Activate, Url, QuickAction };
    Kind kind = Kind::Activate;
    std::string value;  // the URL or the quick action's type
    bool operator==(const Handoff&) const = default;
};

// The longest line the running application reads, without its newline.
inline constexpr std::size_t kMaxHandoffLine = 4096;
// The longest URL a hand-off carries: its line is "url <URL>".
inline constexpr std::size_t kMaxHandoffUrl = kMaxHandoffLine - std::string_view("url ").size();

// One line on the socket: "activate", "url <URL>" or "quick-action <TYPE>". Values with a blank or
// control character (a URL that isSafeUrl refuses, a type that is not one word) have no line, nor
// has a value whose line would be longer than kMaxHandoffLine.
std::optional<std::string> encodeHandoff(const Handoff& handoff);
std::optional<Handoff> decodeHandoff(std::string_view line);

// The home's own folder that says whether its application runs, and where: "instance" in its
// preferences folder, which the start's environment never moves (its temporary folder it does).
// Private to the user, it holds the lock the running application holds and a file naming the
// socket it listens on. A settings folder the user cannot write has none: "instance" in the cache
// folder stands in, for every start alike.
std::filesystem::path instanceFolder(const Sandbox& sandbox);

// Where a start listens once it holds its home: "instance.sock" in its temporary folder (the
// user's runtime folder, <home>/tmp with --home, or the private folder that stands in for a
// refused one). However long, it is bound and reached through its folder, opened.
std::filesystem::path instanceSocketPath(const Sandbox& sandbox);

// How long each side waits, in seconds of real time (the server and a second start run before
// and beside the main loop).
struct InstanceTimeouts {
    // A client's whole turn on the server: its line, then the main loop taking the hand-off.
    double client = 5.0;
    // A second start waits this long for the answer (the server's turn, and a little more); told
    // "busy", it asks again while a whole turn still ends within its first wait.
    double answer = 6.0;
    // The home is held but nothing answers on its socket (the holder is making it): wait this long.
    double socket = 3.0;
    // The socket's queue of connections is full (its holder is stopped and takes none): wait this
    // long for a place.
    double connect = 3.0;
};

struct InstanceClaim;

// Holds the home's lock while the application runs, and listens on the socket on a thread of its
// own. Clients are served side by side, each within its turn; a client's first line is its one
// hand-off, posted to the main loop, and the client hears "ok" only once the main loop has taken it
// ("busy" when its turn ends first: the running application is stuck, and the hand-off is
// dropped; so is one whose client has hung up by the time its line is read or the main loop comes
// to it: that start was told it failed). At most 32 clients are served at once: past them, the longest-waiting one that has not
// said its line yet gives way, or, when every one waits for the main loop, the newcomer hears
// "busy". The socket and its name are removed and the home let go when the server goes.
class InstanceServer {
public:
    using Handler = std::function<void(const Handoff&)>;
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    struct Shared;
    struct Client;
    friend InstanceClaim claimInstance(const std::filesystem::path&, const std::filesystem::path&, const Handoff&,
                                       core::RunLoop&, Handler, const InstanceTimeouts&);
    InstanceServer(std::filesystem::path path, std::filesystem::path note, int lockFd, int listenFd, core::RunLoop& loop,
                   Handler handler, double clientSeconds);
    void serve();
    void readFrom(Client& client);

    std::filesystem::path path_;
    std::filesystem::path note_;
    int lockFd_;
    int listenFd_;
    int stopFds_[2] = {-1, -1};
    core::RunLoop& loop_;
    std::shared_ptr<Shared> shared_;
    double clientSeconds_;
    std::thread thread_;
};

struct InstanceClaim {
    // Set when this process is now the running application of the home.
    std::unique_ptr<InstanceServer> server;
    // The running application took the hand-off; this process has nothing more to do.
    bool handedOver = false;
    // Neither: why (another application holds the home and does not answer, the socket cannot be
    // made, ...). The start must not run beside the holder.
    std::string error;
};

// The home is held, through its instance folder, for as long as its application runs. The first
// start takes it, listens on `socket` with `handler` (replacing a stale socket a crashed run left,
// but nothing else in its place; the socket's folder must be the user's private one) and says so in
// the instance folder; a later start finds it held and hands `handoff` over the socket named there,
// whatever its own temporary folder, waiting a little while the holder has not named it yet. Each
// step of the hand-off (a place in the socket's queue, the line, the answer) is waited for within
// `timeouts`.
InstanceClaim claimInstance(const std::filesystem::path& folder, const std::filesystem::path& socket,
                            const Handoff& handoff, core::RunLoop& loop, InstanceServer::Handler handler,
                            const InstanceTimeouts& timeouts = {});

// For a start that does not hold the home for its run (a headless one): runs `work` holding the
// home of the instance folder `folder` for that while, so that no application takes the home
// meanwhile, and only when none holds it, so that `work` never meets what one is writing. False,
// with nothing done, when the home is held or it cannot be told whether it is.
bool whileHomeIsFree(const std::filesystem::path& folder, const std::function<void()>& work);

// For a launcher: hands `handoff` to the application running on the home of the instance folder
// `folder` as a second start would (handedOver, or error), but never holds the home itself: when no
// application runs there (or none ever did: no such folder), the claim is empty (no server, not
// handed over, no error).
InstanceClaim handToRunning(const std::filesystem::path& folder, const Handoff& handoff,
                            const InstanceTimeouts& timeouts = {});

}  // namespace sys
