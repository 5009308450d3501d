// The settings address opens the system's own page instead of going to the desktop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/system/settings_address.h"

namespace {

// The one address this opener answers itself; any other address goes on to the next opener.
constexpr const char* kAddress = "app-settings:tarvocamerahd";

TEST(SettingsAddressOpenerTest, TheSettingsAddressShowsThePageAndOthersGoOn) {
    using PassOn = sys::SettingsAddressOpener::PassOn;
    // Each row gives the address opened, whether the settings address is also passed on, the pages
    // shown, the addresses the next opener received and what canOpen reports.
    struct Case {
        const char* url;
        PassOn passOn;
        int pagesShown;
        std::vector<std::string> passedOn;
        bool handled;  // by this opener or the next one
    };
    const Case cases[] = {
        {kAddress, PassOn::No, 1, {}, true},
        {kAddress, PassOn::Yes, 1, {kAddress}, true},
        {"https://example.com/review", PassOn::No, 0, {"https://example.com/review"}, true},
        {"app-settings:other", PassOn::Yes, 0, {"app-settings:other"}, false},
    };
    // A manual clock keeps the loop from running anything by itself, and runPending below lets
    // queued callbacks run before the answers are checked.
    core::RunLoop loop(std::make_shared<core::ManualClock>());
    core::MainLoopScope main(loop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto next = std::make_shared<sys::RecordingUrlOpener>();
        next->setUnhandledSchemes({"app-settings"});
        int shown = 0;
        sys::SettingsAddressOpener opener(next, kAddress, [&shown] { ++shown; }, c.passOn);
        std::vector<bool> answers;
        opener.open(c.url, [&answers](bool opened) { answers.push_back(opened); });
        loop.runPending();
        // Every case, the unhandled scheme included, gets exactly one answer, and it is true.
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_EQ(shown, c.pagesShown);
        EXPECT_EQ(next->opened(), c.passedOn);
        EXPECT_EQ(opener.canOpen(c.url), c.handled);
    }
}

}  // namespace
