/*
 * Tests the remote switch getters over a RemoteConfig client that fetches on a thread queue and
 * reports back through a run loop on a manual clock. Each launch sets the URL variable for its own
 * scope only, initialises the client so that it loads the bundled defaults, fetches once and runs
 * the loop. The tests check that a successful fetch, from a file or from a loopback HTTP server,
 * replaces values key by key. They also check that any failed fetch leaves the values that are
 * already active.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/shared/RemoteSwitches.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/system/resource_dir.h"
#include "tests/platform/services/loopback_http_server.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sets TARVO_REMOTE_CONFIG_URL for a scope (or unsets it) and puts the old value back.
class UrlVariable {
public:
    // The old value is captured before the variable changes, so the destructor can put back
    // exactly what was there, including its absence.
    explicit UrlVariable(const std::optional<std::string>& url) {
        if (const char* old = ::getenv(services::kRemoteConfigURLVariable)) old_ = old;
        if (url) {
            ::setenv(services::kRemoteConfigURLVariable, url->c_str(), 1);
        } else {
            ::unsetenv(services::kRemoteConfigURLVariable);
        }
    }
    ~UrlVariable() {
        if (old_) {
            ::setenv(services::kRemoteConfigURLVariable, old_->c_str(), 1);
        } else {
            ::unsetenv(services::kRemoteConfigURLVariable);
        }
    }

private:
    std::optional<std::string> old_;
};

// The three switch values as one comparable value; the defaulted equality and the stream operator
// below let EXPECT_EQ compare and print them.
struct Switches {
    std::int64_t lockWidgetGuide;
    bool review;
    bool rWrite;
    bool operator==(const Switches&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Switches& s) {
    return os << "{" << s.lockWidgetGuide << ", " << s.review << ", " << s.rWrite << "}";
}

class RemoteSwitchesTest : public ::testing::Test {
protected:

    // Each call writes a new numbered file, c0.json, c1.json and so on, so no two fetches in a
    // test share a file or a URL.
    std::string fileUrl(const std::string& content) {
        const fs::path file = dir / ("c" + std::to_string(files++) + ".json");
        std::ofstream(file) << content;
        return "file://" + file.string();
    }

    Switches read() const {
        return {remoteConfigGetLockWidgetGuide(client), remoteConfigGetReviewSwich(client),
                remoteConfigGetRWriteSwich(client)};
    }

    // A launch: fresh settings from the environment, the resource's defaults, one fetch.
    void launch(const std::optional<std::string>& url) {
        // The variable lives until launch returns, so it covers init, the fetch and the second of
        // loop time in which the result arrives.
        UrlVariable variable(url);
        ASSERT_TRUE(remoteConfigInit(client));
        remoteConfigNetFetch(client);
        loop.runFor(1.0);
    }

    const TempDir folder{"remote-switches"};
    const fs::path dir = folder.path();
    int files = 0;
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    // The fetch runs on this real thread. Members are declared in order so the loop and the queue
    // exist before the client that uses them.
    std::shared_ptr<core::ThreadQueue> queue = std::make_shared<core::ThreadQueue>("fetch");
    services::RemoteConfig client{loop, queue};
};

// The values from RemoteConfigDefaults.json, active after init for as long as no fetch has
// replaced them.
const Switches kDefaults{1, true, true};

TEST_F(RemoteSwitchesTest, DefaultsComeFromTheResource) {
    EXPECT_TRUE(fs::exists(sys::resourceDir() / "RemoteConfigDefaults.json"));
    // Before init the getters give zero and false.
    EXPECT_EQ(read(), (Switches{0, false, false})) << "nothing loaded yet";
    UrlVariable none(std::nullopt);
    ASSERT_TRUE(remoteConfigInit(client));
    EXPECT_EQ(read(), kDefaults);
}

TEST_F(RemoteSwitchesTest, NoNetworkAtLaunchKeepsTheDefaults) {
    launch(std::nullopt);
    EXPECT_EQ(client.lastFetchStatus(), services::FetchStatus::Failure);
    EXPECT_EQ(read(), kDefaults);
}

TEST_F(RemoteSwitchesTest, FileFetchActivatesThenAFailedFetchKeepsTheValues) {
    // A JSON 0 for the write switch reads as false, just like the boolean false beside it.
    launch(fileUrl(R"({"rc_HD_LockWidgetGuide": 2, "rc_HD_ReviewSwich": false, "rc_HD_RWriteSwich": 0})"));
    EXPECT_EQ(client.lastFetchStatus(), services::FetchStatus::Success);
    EXPECT_EQ(read(), (Switches{2, false, false}));
    // A later fetch that fails, and one that brings no JSON object, change nothing.
    for (const std::string& url : {fileUrl("not json"), "file://" + (dir / "gone.json").string()}) {
        UrlVariable variable(url);
        // Fresh default settings, built while this URL variable is set, point the next fetch at
        // this URL.
        client.setConfigSettings(services::defaultRemoteConfigSettings());
        remoteConfigNetFetch(client);
        loop.runFor(1.0);
        EXPECT_EQ(client.lastFetchStatus(), services::FetchStatus::Failure) << url;
        EXPECT_EQ(read(), (Switches{2, false, false})) << url;
    }
}

TEST_F(RemoteSwitchesTest, LoopbackHttpFetchActivates) {
    // The server answers with the string "0" for the guide and leaves the review key out.
    LoopbackHttpServer server(LoopbackHttpServer::ok(R"({"rc_HD_LockWidgetGuide": "0", "rc_HD_RWriteSwich": false})"));
    launch(server.url());
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(read(), (Switches{0, true, false})) << "a key the server leaves out keeps its default";
}

TEST_F(RemoteSwitchesTest, FailedHttpFetchKeepsTheDefaults) {
    LoopbackHttpServer server(LoopbackHttpServer::status(404, "Not Found"));
    launch(server.url());
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(client.lastFetchStatus(), services::FetchStatus::Failure);
    EXPECT_EQ(read(), kDefaults);
}

}  // namespace
