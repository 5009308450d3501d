#include "platform/system/single_instance.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/core/clock.h"
#include "tests/support/temp_dir.h"

namespace {

using sys::Handoff;

TEST(HandoffLine, WhatGoesOverTheSocketAndWhatIsRefused) {
    struct Case {
        const char* label;
        Handoff handoff;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"plain start", {}, "activate"},
        {"the scheme's URL", {Handoff::Kind::Url, "tarvocamerahd://"}, "url tarvocamerahd://"},
        {"another scheme travels; the delegate decides", {Handoff::Kind::Url, "https://example.com/x?y"}, "url https://example.com/x?y"},
        {"quick action", {Handoff::Kind::QuickAction, "ITEM_2"}, "quick-action ITEM_2"},
        {"URL with a newline", {Handoff::Kind::Url, "tarvocamerahd://\nquick-action ITEM_1"}, std::nullopt},
        {"URL with a blank", {Handoff::Kind::Url, "tarvocamerahd:// x"}, std::nullopt},
        {"not a URL", {Handoff::Kind::Url, "; rm -rf ~"}, std::nullopt},
        {"empty quick action", {Handoff::Kind::QuickAction, ""}, std::nullopt},
        {"quick action of two words", {Handoff::Kind::QuickAction, "ITEM_1 x"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto line = sys::encodeHandoff(c.handoff);
        EXPECT_EQ(line, c.line);
        if (line) {
            EXPECT_EQ(sys::decodeHandoff(*line), c.handoff);
        }
    }
    for (const char* bad : {"", "url", "url ", "url not a url", "quick-action", "quick-action a b", "open x", "ACTIVATE"}) {
        EXPECT_EQ(sys::decodeHandoff(bad), std::nullopt) << bad;
    }
}

TEST(InstanceSocketPath, BelongsToTheHomeAndStaysShortEnoughForAnAddress) {
    EXPECT_EQ(sys::instanceSocketPath(sys::Sandbox::underHome("/tmp/a")), "/tmp/a/tmp/instance.sock");
    EXPECT_NE(sys::instanceSocketPath(sys::Sandbox::underHome("/tmp/a")),
              sys::instanceSocketPath(sys::Sandbox::underHome("/tmp/b")));
    const std::string deep = "/tmp/" + std::string(150, 'd');
    const auto longOne = sys::instanceSocketPath(sys::Sandbox::underHome(deep));
    EXPECT_LT(longOne.string().size(), sizeof(sockaddr_un::sun_path));
    EXPECT_NE(longOne, sys::instanceSocketPath(sys::Sandbox::underHome(deep + "e")));
    EXPECT_EQ(longOne, sys::instanceSocketPath(sys::Sandbox::underHome(deep))) << "the same home finds the same socket";
}

class SingleInstanceTest : public ::testing::Test {
protected:
    sys::InstanceClaim claim(const Handoff& handoff) {
        return sys::claimInstance(socket_, handoff, loop_, [this](const Handoff& h) { received_.push_back(h); });
    }

    TempDir dir_;
    std::filesystem::path socket_ = dir_.path() / "instance.sock";
    core::RunLoop loop_{std::make_shared<core::ManualClock>()};
    std::vector<Handoff> received_;
};

TEST_F(SingleInstanceTest, TheFirstStartListensAndLaterOnesHandOverOnTheMainLoop) {
    sys::InstanceClaim first = claim({});
    ASSERT_TRUE(first.server) << first.error;
    EXPECT_FALSE(first.handedOver);

    const Handoff handoffs[] = {{Handoff::Kind::Url, "tarvocamerahd://"}, {Handoff::Kind::QuickAction, "ITEM_2"}, {}};
    for (const Handoff& h : handoffs) {
        sys::InstanceClaim second = claim(h);
        EXPECT_TRUE(second.handedOver) << second.error;
        EXPECT_FALSE(second.server);
    }
    EXPECT_TRUE(received_.empty()) << "nothing runs off the main loop";
    loop_.runPending();
    EXPECT_EQ(received_, std::vector<Handoff>(std::begin(handoffs), std::end(handoffs)));

    first.server.reset();
    EXPECT_FALSE(std::filesystem::exists(socket_)) << "the socket goes with the running application";
    sys::InstanceClaim next = claim({});
    EXPECT_TRUE(next.server) << "once it has gone, the next start is the running one";
}

// A crashed run leaves its socket file behind with nobody listening.
TEST_F(SingleInstanceTest, AStaleSocketIsReplaced) {
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket_.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(std::filesystem::exists(socket_));
    sys::InstanceClaim fresh = claim({Handoff::Kind::QuickAction, "ITEM_1"});
    ASSERT_TRUE(fresh.server) << fresh.error;
    EXPECT_TRUE(claim({}).handedOver) << "the replacement answers";
}

TEST_F(SingleInstanceTest, AClientThatSendsNonsenseIsRefusedAndTheServerGoesOn) {
    sys::InstanceClaim first = claim({});
    ASSERT_TRUE(first.server);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string junk = "url tarvocamerahd://\tx\n";
    ASSERT_EQ(::write(fd, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
    char answer[16] = {};
    ASSERT_GT(::read(fd, answer, sizeof answer - 1), 0);
    EXPECT_STREQ(answer, "refused\n");
    ::close(fd);
    EXPECT_TRUE(claim({Handoff::Kind::QuickAction, "ITEM_3"}).handedOver);
    loop_.runPending();
    EXPECT_EQ(received_, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_3"}}));
}

TEST_F(SingleInstanceTest, AMissingFolderIsReportedNotClaimed) {
    socket_ = dir_.path() / "no such folder" / "instance.sock";
    sys::InstanceClaim c = claim({});
    EXPECT_FALSE(c.server);
    EXPECT_FALSE(c.handedOver);
    EXPECT_FALSE(c.error.empty());
}

}  // namespace
