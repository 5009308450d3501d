#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/services/remote_config.h"
#include "platform/services/url_fetch.h"
#include "tests/platform/services/loopback_http_server.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using services::FetchStatus;
using services::RemoteConfig;

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts from these three defaults; keys a fetch lacks fall back to them.
        config.setDefaults({{"rc_HD_LockWidgetGuide", 1}, {"rc_HD_ReviewSwich", true}, {"rc_HD_RWriteSwich", true}});
    }

    std::string fileUrl(const std::string& name, const std::string& content) {
        std::ofstream(dir / name) << content;
        return "file://" + (dir / name).string();
    }

    // Fetches from `url` and activates on success, as the application does; returns the status.
    FetchStatus fetchAndActivate(const std::string& url, double timeout = 10.0) {
        services::RemoteConfigSettings settings;
        settings.fetchURL = url;
        settings.fetchTimeoutSeconds = timeout;
        config.setConfigSettings(settings);
        FetchStatus got = FetchStatus::NoFetchYet;
        // Counts completions, which must be exactly one per fetch whether it succeeds or fails.
        int calls = 0;
        config.fetch([&](FetchStatus status, const std::string&) {
            got = status;
            ++calls;
            // Activating inside the completion makes new values live before fetchAndActivate
            // returns.
            if (status == FetchStatus::Success) config.activate();
        });
        // Lets the loop run the completion the fetch posts back to it.
        loop.runFor(1.0);
        EXPECT_EQ(calls, 1);
        return got;
    }

    const TempDir folder{"remote-config"};
    const fs::path dir = folder.path();
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    std::shared_ptr<core::ThreadQueue> queue = std::make_shared<core::ThreadQueue>("fetch");
    // Declared after loop and queue, so it is destroyed before either.
    RemoteConfig config{loop, queue};
};

TEST_F(RemoteConfigTest, DefaultsUntilAFetchIsActivated) {
    EXPECT_EQ(config.configValue("rc_HD_LockWidgetGuide").numberValue(), 1);
    EXPECT_TRUE(config.configValue("rc_HD_ReviewSwich").boolValue());
    EXPECT_FALSE(config.configValue("rc_unknown").exists());
    EXPECT_EQ(config.lastFetchStatus(), FetchStatus::NoFetchYet);

    const std::string url = fileUrl("c.json", R"({"rc_HD_LockWidgetGuide": 2, "rc_HD_ReviewSwich": false})");
    // Settings in order: URL, timeout in seconds, and a document size limit of 1 << 20 bytes.
    config.setConfigSettings({url, 10.0, 1 << 20});
    // An empty completion is accepted.
    config.fetch({});
    loop.runFor(1.0);
    EXPECT_EQ(config.lastFetchStatus(), FetchStatus::Success);
    EXPECT_EQ(config.configValue("rc_HD_LockWidgetGuide").numberValue(), 1) << "fetched, not yet active";
    EXPECT_TRUE(config.activate());
    EXPECT_EQ(config.configValue("rc_HD_LockWidgetGuide").numberValue(), 2);
    EXPECT_FALSE(config.configValue("rc_HD_ReviewSwich").boolValue());
    EXPECT_TRUE(config.configValue("rc_HD_RWriteSwich").boolValue()) << "a key the fetch lacks keeps its default";
    EXPECT_FALSE(config.activate()) << "nothing new to activate";
}

TEST_F(RemoteConfigTest, FailedOrMalformedFetchesKeepTheActiveValues) {
    ASSERT_EQ(fetchAndActivate(fileUrl("good.json", R"({"rc_HD_RWriteSwich": false})")), FetchStatus::Success);
    ASSERT_FALSE(config.configValue("rc_HD_RWriteSwich").boolValue());
    // Each one fails in its own way: truncated JSON, an array instead of an object, an empty file,
    // a missing file, an unsupported scheme, and no URL at all.
    const std::string bad[] = {
        fileUrl("broken.json", R"({"rc_HD_RWriteSwich": tr)"),
        fileUrl("array.json", R"([true])"),
        fileUrl("empty.json", ""),
        "file://" + (dir / "missing.json").string(),
        "ftp://127.0.0.1/config.json",
        "",
    };
    for (const auto& url : bad) {
        EXPECT_EQ(fetchAndActivate(url), FetchStatus::Failure) << url;
        EXPECT_EQ(config.lastFetchStatus(), FetchStatus::Failure);
        // Still false from good.json rather than the true default, so a failure neither activates
        // nor resets anything.
        EXPECT_FALSE(config.configValue("rc_HD_RWriteSwich").boolValue()) << url;
    }
}

TEST_F(RemoteConfigTest, FetchesOverHttpOnLoopback) {
    LoopbackHttpServer server(LoopbackHttpServer::ok(R"({"rc_HD_LockWidgetGuide": 0, "rc_HD_ReviewSwich": "NO"})"));
    EXPECT_EQ(fetchAndActivate(server.url()), FetchStatus::Success);
    // The successful fetch reached the server exactly once.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(config.configValue("rc_HD_LockWidgetGuide").numberValue(), 0);
    // The string "NO" reads as false through boolValue().
    EXPECT_FALSE(config.configValue("rc_HD_ReviewSwich").boolValue());
}

TEST_F(RemoteConfigTest, HttpErrorStatusIsAFailure) {
    LoopbackHttpServer server(LoopbackHttpServer::status(500, "Internal Server Error"));
    EXPECT_EQ(fetchAndActivate(server.url()), FetchStatus::Failure);
    // Still the default 1: an error status counts as a failure, not as a document.
    EXPECT_EQ(config.configValue("rc_HD_LockWidgetGuide").numberValue(), 1);
}

TEST_F(RemoteConfigTest, ASilentServerTimesOut) {
    LoopbackHttpServer server("", /*answer=*/false);
    // A 0.3 s timeout against a server that reads but never replies must end as a failure.
    EXPECT_EQ(fetchAndActivate(server.url(), 0.3), FetchStatus::Failure);
    EXPECT_TRUE(config.configValue("rc_HD_ReviewSwich").boolValue());
}

// The quit cancels a transfer a server holds open: the fetch thread is free at once, long before
// any of the transfer's timeouts.
TEST_F(RemoteConfigTest, CancelEndsATransferTheServerHoldsOpen) {
    LoopbackHttpServer server("", /*answer=*/false);
    // Both times are set to an hour, so within the test only the cancel can end the transfer.
    config.setConfigSettings({server.url(), 3600.0, 1 << 20, 3600.0});
    FetchStatus got = FetchStatus::NoFetchYet;
    std::string error;
    config.fetch([&](FetchStatus s, const std::string& e) {
        got = s;
        error = e;
    });
    // Cancels only once the server holds the request, so the transfer is surely under way.
    server.waitForRequests(1);
    config.cancelFetches();
    // waitIdle lets the fetch thread finish; runPending then delivers the completion it posted.
    queue->waitIdle();
    loop.runPending();
    EXPECT_EQ(got, FetchStatus::Failure);
    EXPECT_EQ(error, "cancelled");
}

TEST_F(RemoteConfigTest, FetchesAfterACancelAreRefused) {
    config.cancelFetches();
    // The earlier cancelFetches stays in force: a later fetch fails and the default 1 stays.
    EXPECT_EQ(fetchAndActivate(fileUrl("c.json", R"({"rc_HD_LockWidgetGuide": 7})")), FetchStatus::Failure);
    EXPECT_EQ(config.configValue("rc_HD_LockWidgetGuide").numberValue(), 1);
}

TEST(UrlFetch, StopEndsAWaitOnASilentServer) {
    LoopbackHttpServer server("", /*answer=*/false);
    std::stop_source stop;
    services::FetchResult result;
    // Calls fetchUrl directly on its own thread with a stop token, and with one-hour times so that
    // only the stop can end it.
    std::thread fetching([&] { result = services::fetchUrl(server.url(), {3600.0, 3600.0, 1 << 20}, stop.get_token()); });
    server.waitForRequests(1);
    // The stop alone must end the blocked wait; otherwise join would block until the hour runs
    // out.
    stop.request_stop();
    fetching.join();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
}

TEST_F(RemoteConfigTest, OversizedDocumentIsRefused) {
    // 2009 bytes against the 1000-byte limit set below.
    const std::string big = R"({"k": ")" + std::string(2000, 'x') + R"("})";
    config.setConfigSettings({fileUrl("big.json", big), 10.0, 1000});
    FetchStatus got = FetchStatus::NoFetchYet;
    config.fetch([&](FetchStatus s, const std::string&) { got = s; });
    loop.runFor(1.0);
    EXPECT_EQ(got, FetchStatus::Failure);
}

TEST_F(RemoteConfigTest, CompletionAfterTheClientIsGoneIsDropped) {
    bool called = false;
    {
        // The RemoteConfig is destroyed while its fetch may still be queued or running.
        RemoteConfig shortLived(loop, queue);
        shortLived.setConfigSettings({fileUrl("c.json", "{}"), 10.0, 1 << 20});
        shortLived.fetch([&](FetchStatus, const std::string&) { called = true; });
    }
    // Draining the queue and then running the loop gives any posted completion its chance to run,
    // and it must not.
    queue->waitIdle();
    loop.runFor(1.0);
    EXPECT_FALSE(called);
}

TEST_F(RemoteConfigTest, DefaultsFromAFile) {
    EXPECT_FALSE(config.setDefaultsFromFile(dir / "missing.json"));
    EXPECT_TRUE(config.configValue("rc_HD_ReviewSwich").boolValue()) << "a failed load keeps the defaults";
    std::ofstream(dir / "d.json") << R"({"rc_HD_ReviewSwich": false, "n": "12"})";
    ASSERT_TRUE(config.setDefaultsFromFile(dir / "d.json"));
    EXPECT_FALSE(config.configValue("rc_HD_ReviewSwich").boolValue());
    // The text "12" reads as the number 12 and still as the string "12".
    EXPECT_EQ(config.configValue("n").numberValue(), 12);
    EXPECT_EQ(config.configValue("n").stringValue(), "12");
}

TEST(RemoteConfigDocument, OnlyAJsonObjectParses) {
    EXPECT_TRUE(services::parseConfigDocument("{}"));
    EXPECT_TRUE(services::parseConfigDocument(R"({"a": [1], "b": null})"));
    // Refused: empty text, an array, scalars, a truncated object, trailing content after an
    // object, and null.
    for (const char* text : {"", "[]", "1", "\"x\"", "{", "{} {}", "null"}) {
        EXPECT_FALSE(services::parseConfigDocument(text)) << text;
    }
}

// A served document nested 100000 deep (200 KB) is refused before it is parsed, without a crash;
// brackets inside a text value do not count.
TEST(RemoteConfigDocument, DeeplyNestedDocumentsAreRefused) {
    // 100000 opening and 100000 closing brackets inside one object, 200006 bytes in all.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(services::parseConfigDocument(deep));
    // 1000 brackets inside a string value are plain text, so this document parses.
    EXPECT_TRUE(services::parseConfigDocument("{\"a\":\"" + std::string(1000, '[') + "\"}"));
}

}  // namespace
