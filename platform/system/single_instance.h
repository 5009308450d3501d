#pragma once

#include <atomic>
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

// One line on the socket: "activate", "url <URL>" or "quick-action <TYPE>". Values with a blank or
// control character (a URL that isSafeUrl refuses, a type that is not one word) have no line.
std::optional<std::string> encodeHandoff(const Handoff& handoff);
std::optional<Handoff> decodeHandoff(std::string_view line);

// The running application's socket: "instance.sock" in the sandbox's tmp folder (the user's
// runtime folder, or <home>/tmp with --home, so different homes never meet). A path too long for
// a socket address is replaced by one in the system's temporary folder named after a hash of it.
std::filesystem::path instanceSocketPath(const Sandbox& sandbox);

struct InstanceClaim;

// Listens on the socket on a thread of its own and posts each hand-off to the main loop. The
// socket is removed when the server goes.
class InstanceServer {
public:
    using Handler = std::function<void(const Handoff&)>;
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    friend InstanceClaim claimInstance(const std::filesystem::path&, const Handoff&, core::RunLoop&, Handler);
    InstanceServer(std::filesystem::path path, int listenFd, core::RunLoop& loop, Handler handler);
    void serve();
    void serveOne(int fd);

    std::filesystem::path path_;
    int listenFd_;
    int stopFds_[2] = {-1, -1};
    core::RunLoop& loop_;
    std::shared_ptr<Handler> handler_;
    std::thread thread_;
};

struct InstanceClaim {
    // Set when this process is now the running application.
    std::unique_ptr<InstanceServer> server;
    // The running application took the hand-off; this process has nothing more to do.
    bool handedOver = false;
    // Neither: why (the socket's folder is missing, a running one did not answer, ...).
    std::string error;
};

// Under a lock beside the socket, so two starts at once do not both become the running one: hands
// `handoff` to the application listening on `socket`, or, when none answers (no socket, or a stale
// one a crashed run left), removes the stale socket and listens there with `handler`.
InstanceClaim claimInstance(const std::filesystem::path& socket, const Handoff& handoff, core::RunLoop& loop,
                            InstanceServer::Handler handler);

}  // namespace sys
