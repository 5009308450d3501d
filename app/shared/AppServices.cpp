/*
 * Keeps the process-wide analytics log and remote-configuration client in one mutex-guarded
 * static. configure fills both, reset drops them, and the accessors return shared_ptr copies, so a
 * caller can keep using an instance after a reset.
 */
#include "app/shared/AppServices.h"

#include <mutex>

#include "platform/core/serial_queue.h"
#include "platform/system/sandbox.h"

namespace {

struct Shared {
    std::mutex mutex;
    std::shared_ptr<services::AnalyticsLog> analytics;
    std::shared_ptr<services::RemoteConfig> remoteConfig;
};

Shared& shared() {
    // A function-local static is built on first use, which avoids depending on the order in which
    // statics are initialized.
    static Shared s;
    return s;
}

}  // namespace

void AppServices::configure(core::RunLoop& loop) {
    // Both objects are built before the lock is taken. A second configure replaces the instances,
    // and holders of the old ones keep them.
    auto analytics = std::make_shared<services::AnalyticsLog>(sys::currentSandbox().analytics / "events.jsonl",
                                                              loop.sharedClock());
    auto remote = std::make_shared<services::RemoteConfig>(loop, std::make_shared<core::ThreadQueue>("remote config"));
    std::lock_guard lock(shared().mutex);
    shared().analytics = std::move(analytics);
    shared().remoteConfig = std::move(remote);
}

void AppServices::reset() {
    std::lock_guard lock(shared().mutex);
    // A fetch still waiting on a server must not hold the quit; the screens may still hold the client.
    if (shared().remoteConfig) shared().remoteConfig->cancelFetches();
    shared().analytics.reset();
    shared().remoteConfig.reset();
}

std::shared_ptr<services::AnalyticsLog> AppServices::analytics() {
    std::lock_guard lock(shared().mutex);
    // The copy is taken under the lock, so it stays valid even if reset runs right after.
    return shared().analytics;
}

std::shared_ptr<services::RemoteConfig> AppServices::remoteConfig() {
    std::lock_guard lock(shared().mutex);
    return shared().remoteConfig;
}

void AppServices::logEvent(std::string_view name) {
    // analytics() has already released the lock, so the write to the log does not hold the mutex.
    if (auto log = analytics()) log->logEvent(name);
}
