#pragma once

#include <memory>
#include <string_view>

#include "platform/core/run_loop.h"
#include "platform/services/analytics_log.h"
#include "platform/services/remote_config.h"

// The common core of the analytics and remote-configuration services, configured once at launch
// (the application delegate's configureServices): the event log in the current sandbox's
// Library/Analytics/events.jsonl and the shared remote configuration client, whose fetches run on
// a thread of their own.
class AppServices {
public:
    AppServices() = delete;

    static void configure(core::RunLoop& loop);
    // Drops the shared instances (tests; the end of a run).
    static void reset();

    // Null before configure().
    static std::shared_ptr<services::AnalyticsLog> analytics();
    static std::shared_ptr<services::RemoteConfig> remoteConfig();

    // Records an event in the shared log; nothing before configure().
    static void logEvent(std::string_view name);
};
