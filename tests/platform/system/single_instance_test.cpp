#include "platform/system/single_instance.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/system/private_folder.h"
#include "tests/support/env_scope.h"
#include "tests/support/loop_beside.h"
#include "tests/support/stuck_instance.h"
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
        {"URL whose line is as long as a line may be", {Handoff::Kind::Url, "tarvocamerahd://" + std::string(4076, 'x')},
         "url tarvocamerahd://" + std::string(4076, 'x')},
        {"URL one byte longer", {Handoff::Kind::Url, "tarvocamerahd://" + std::string(4077, 'x')}, std::nullopt},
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

// A home is found from its own folders: starts of one home with different temporary folders meet in
// its instance folder, and each listens in its own temporary folder.
TEST(InstanceFolder, BelongsToTheHomeWhateverTheTemporaryFolder) {
    EXPECT_EQ(sys::instanceFolder(sys::Sandbox::underHome("/tmp/a")), "/tmp/a/Library/Preferences/instance");
    EXPECT_EQ(sys::instanceSocketPath(sys::Sandbox::underHome("/tmp/a")), "/tmp/a/tmp/instance.sock");
    EnvScope config{"XDG_CONFIG_HOME", "/home/u/.config"};
    const TempDir a;
    const TempDir b;
    std::vector<sys::Sandbox> starts;
    for (auto [temporary, runtime] : {std::pair<const TempDir*, const char*>{&a, nullptr}, {&b, nullptr}, {&a, "/run/user/1"}}) {
        EnvScope tmp{"TMPDIR", temporary->path().string()};
        EnvScope run{"XDG_RUNTIME_DIR", runtime ? std::optional<std::string>(runtime) : std::nullopt};
        starts.push_back(sys::Sandbox::fromEnvironment().value());
    }
    for (const sys::Sandbox& start : starts) {
        EXPECT_EQ(sys::instanceFolder(start), "/home/u/.config/TarvoCameraHD/instance");
    }
    EXPECT_EQ(sys::instanceSocketPath(starts[2]), "/run/user/1/TarvoCameraHD/instance.sock");
}

// A client of the socket that sends `text` and then keeps the connection open, saying nothing more.
class Peer {
public:
    Peer(const std::filesystem::path& socket, const std::string& text) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket.c_str());
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     (text.empty() || ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size()));
    }
    ~Peer() { ::close(fd_); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    bool connected() const { return connected_; }
    // Everything the server says until it closes the connection.
    std::string answer() {
        std::string text;
        char c;
        while (::read(fd_, &c, 1) == 1) text.push_back(c);
        return text;
    }

private:
    int fd_;
    bool connected_ = false;
};

// How many files this process has open.
std::size_t openFiles() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

class SingleInstanceTest : public ::testing::Test {
protected:
    sys::InstanceClaim claim(const Handoff& handoff) {
        return sys::claimInstance(folder_, socket_, handoff, loop_, [this](const Handoff& h) {
            EXPECT_EQ(std::this_thread::get_id(), testThread_) << "hand-offs run on the main loop";
            received_.push_back(h);
        });
    }

    // A second start in a process of its own: the test's main loop runs meanwhile, as the running
    // application's does.
    sys::InstanceClaim secondStart(const Handoff& handoff) {
        return test_support::runBesideLoop(loop_, [this, handoff] {
            return sys::claimInstance(folder_, otherSocket_, handoff, otherLoop_, [](const Handoff&) {});
        });
    }

    TempDir dir_;
    // The home's instance folder, and where the first start listens (in its temporary folder); a
    // later start would listen in its own.
    std::filesystem::path folder_ = dir_.path() / "instance";
    std::filesystem::path socket_ = dir_.path() / "instance.sock";
    std::filesystem::path otherSocket_ = dir_.path() / "other.sock";
    core::RunLoop loop_{std::make_shared<core::ManualClock>()};
    core::RunLoop otherLoop_{std::make_shared<core::ManualClock>()};
    std::thread::id testThread_ = std::this_thread::get_id();
    std::vector<Handoff> received_;
};

TEST_F(SingleInstanceTest, TheFirstStartListensAndLaterOnesHandOverOnTheMainLoop) {
    sys::InstanceClaim first = claim({});
    ASSERT_TRUE(first.server) << first.error;
    EXPECT_FALSE(first.handedOver);

    const Handoff handoffs[] = {{Handoff::Kind::Url, "tarvocamerahd://"}, {Handoff::Kind::QuickAction, "ITEM_2"}, {}};
    for (const Handoff& h : handoffs) {
        sys::InstanceClaim second = secondStart(h);
        EXPECT_TRUE(second.handedOver) << second.error;
        EXPECT_FALSE(second.server);
    }
    EXPECT_EQ(received_, std::vector<Handoff>(std::begin(handoffs), std::end(handoffs)));

    first.server.reset();
    EXPECT_FALSE(std::filesystem::exists(socket_)) << "the socket goes with the running application";
    EXPECT_FALSE(std::filesystem::exists(folder_ / "socket")) << "and so does its name";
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
    EXPECT_TRUE(secondStart({}).handedOver) << "the replacement answers";
}

// A run killed while it wrote the socket's name left that write's temporary file: the next holder
// removes it, and nothing else in the folder.
TEST_F(SingleInstanceTest, AKilledWriteOfTheSocketsNameIsRemovedByTheNextHolder) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "socket.tmp-a1B2c3") << dir_.path().string();
    std::ofstream(folder_ / "notes.tmp-a1B2c3") << "kept";
    sys::InstanceClaim fresh = claim({});
    ASSERT_TRUE(fresh.server) << fresh.error;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "socket.tmp-a1B2c3"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "notes.tmp-a1B2c3"));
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
    EXPECT_TRUE(secondStart({Handoff::Kind::QuickAction, "ITEM_3"}).handedOver);
    EXPECT_EQ(received_, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_3"}}));
}

TEST_F(SingleInstanceTest, AMissingFolderIsReportedNotClaimed) {
    socket_ = dir_.path() / "no such folder" / "instance.sock";
    sys::InstanceClaim c = claim({});
    EXPECT_FALSE(c.server);
    EXPECT_FALSE(c.handedOver);
    EXPECT_FALSE(c.error.empty());
}

// A link in the lock's place is neither followed nor made into a file where it leads.
TEST_F(SingleInstanceTest, ALinkInPlaceOfTheLockIsNotFollowed) {
    const std::filesystem::path elsewhere = dir_.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    std::error_code ec;
    ASSERT_TRUE(sys::makePrivateFolder(folder_, ec)) << ec.message();
    std::filesystem::create_symlink(elsewhere / "planted", folder_ / "lock");
    const sys::InstanceClaim c = claim({});
    EXPECT_FALSE(c.server);
    EXPECT_NE(c.error.find("cannot open " + (folder_ / "lock").string()), std::string::npos) << c.error;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(elsewhere / "planted")));
}

// Clients that connect and say nothing, or only part of a line, hold up neither each other nor a
// second start, nor the main loop.
TEST_F(SingleInstanceTest, SilentAndSlowClientsDoNotHoldUpAHandoff) {
    sys::InstanceClaim first = claim({});
    ASSERT_TRUE(first.server) << first.error;
    Peer silent(socket_, "");
    Peer alsoSilent(socket_, "");
    Peer slow(socket_, "quick-action IT");
    ASSERT_TRUE(silent.connected() && alsoSilent.connected() && slow.connected());
    const sys::InstanceClaim second = secondStart({Handoff::Kind::QuickAction, "ITEM_3"});
    EXPECT_TRUE(second.handedOver) << second.error;
    EXPECT_EQ(received_, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_3"}}));
}

// A connection gives at most one hand-off: its first line. What follows it is never read as
// another; a first line past the limit is refused.
TEST_F(SingleInstanceTest, OnlyTheFirstLineOfAConnectionIsHandedOver) {
    struct Case {
        const char* label;
        std::string sent;
        std::vector<Handoff> handedOver;
    };
    const Case cases[] = {
        {"a line and 20 KB more", "activate\n" + std::string(20 * 1024, 'x'), {{}}},
        {"a line and more lines", "quick-action ITEM_1\nquick-action ITEM_2\nactivate\n", {{Handoff::Kind::QuickAction, "ITEM_1"}}},
        {"a first line past the limit", "url tarvocamerahd://" + std::string(4500, 'x') + "\nactivate\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sys::InstanceClaim first = claim({});
        ASSERT_TRUE(first.server) << first.error;
        Peer peer(socket_, c.sent);
        ASSERT_TRUE(peer.connected());
        // A second start after it: its hand-off comes after the one of the first line, if any.
        EXPECT_TRUE(secondStart({Handoff::Kind::QuickAction, "ITEM_3"}).handedOver);
        first.server.reset();
        loop_.runPending();
        std::vector<Handoff> expected = c.handedOver;
        expected.push_back({Handoff::Kind::QuickAction, "ITEM_3"});
        EXPECT_EQ(received_, expected);
        received_.clear();
    }
}

// Clients past those served at once are told to come back rather than shut out: silent ones give
// way, and a second start behind a flood of them is handed over. The server keeps to its bound of
// connections all along.
TEST_F(SingleInstanceTest, ASecondStartGetsThroughAFloodOfSilentClients) {
    sys::InstanceClaim first = claim({});
    ASSERT_TRUE(first.server) << first.error;
    const auto before = openFiles();
    std::vector<std::unique_ptr<Peer>> flood;
    for (int i = 0; i < 100; ++i) {
        flood.push_back(std::make_unique<Peer>(socket_, ""));
        ASSERT_TRUE(flood.back()->connected());
    }
    const sys::InstanceClaim second = secondStart({Handoff::Kind::QuickAction, "ITEM_3"});
    EXPECT_TRUE(second.handedOver) << second.error;
    EXPECT_EQ(received_, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_3"}}));
    // The flood's own ends, and at most 32 held by the server (and one it is turning away).
    EXPECT_LE(openFiles() - before, flood.size() + 32 + 1);
}

// "ok" means the running application's main loop took the hand-off. One whose loop does not come
// to it within the client's turn (stuck in its start) is not handed to: the second start hears
// so (asking again while a whole turn fits in its wait), and the hand-off is dropped rather than
// applied later. A client that says nothing is let go at the end of its turn.
TEST_F(SingleInstanceTest, AHandoffTheMainLoopDoesNotTakeInTimeIsNotHandedOver) {
    const sys::InstanceTimeouts shortTurn{.client = 0.2, .answer = 1.0, .socket = 0.1};
    sys::InstanceClaim first =
        sys::claimInstance(folder_, socket_, {}, loop_, [this](const Handoff& h) { received_.push_back(h); }, shortTurn);
    ASSERT_TRUE(first.server) << first.error;
    Peer silent(socket_, "");
    const sys::InstanceClaim second = sys::claimInstance(folder_, otherSocket_, {Handoff::Kind::QuickAction, "ITEM_2"}, otherLoop_,
                                                         [](const Handoff&) {}, shortTurn);
    EXPECT_FALSE(second.handedOver);
    EXPECT_FALSE(second.server);
    EXPECT_NE(second.error, "");
    EXPECT_EQ(silent.answer(), "") << "closed without an answer";
    loop_.runPending();
    EXPECT_TRUE(received_.empty()) << "given up, not applied late";
}

// A hand-off whose sender has gone by the time the main loop comes to it (the application was
// stopped meanwhile and the start gave up) is not carried out; a live sender's after it is.
TEST_F(SingleInstanceTest, AHandoffWhoseSenderHasGoneIsNotCarriedOut) {
    sys::InstanceClaim first = claim({});
    ASSERT_TRUE(first.server) << first.error;
    {
        Peer gone(socket_, "quick-action ITEM_1\n");
        ASSERT_TRUE(gone.connected());
        // The server has read the line and waits for the main loop, which does not run yet.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (loop_.pendingCount() == 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(loop_.pendingCount(), 0u);
    }
    loop_.runPending();
    EXPECT_TRUE(received_.empty()) << "carried out for a sender that had gone";
    EXPECT_TRUE(secondStart({Handoff::Kind::QuickAction, "ITEM_3"}).handedOver);
    EXPECT_EQ(received_, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_3"}}));
}

// The running application of a home in a process of its own, which can be stopped (Ctrl-Z) and let
// go on; every hand-off its main loop carries out is reported, one line each.
class HolderProcess {
public:
    HolderProcess(const std::filesystem::path& folder, const std::filesystem::path& socket) {
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(report[0]);
            const int out = report[1];
            auto say = [out](const std::string& line) {
                const std::string text = line + "\n";
                return ::write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            };
            core::RunLoop loop(std::make_shared<core::ManualClock>());
            sys::InstanceClaim claim = sys::claimInstance(folder, socket, {}, loop, [&say](const Handoff& h) {
                say(sys::encodeHandoff(h).value_or("?"));
            });
            if (!say(claim.server ? "listening" : "not listening: " + claim.error)) ::_exit(1);
            for (;;) {
                loop.runPending();
                ::usleep(1000);
            }
        }
        ::close(report[1]);
        report_ = report[0];
    }
    ~HolderProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (report_ >= 0) ::close(report_);
    }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    void signal(int sig) { ::kill(pid_, sig); }
    // What it says next ("listening", or why not, then the hand-offs it carries out); empty when it
    // says nothing within 10 s.
    std::string next() {
        std::string line;
        char c;
        pollfd p{report_, POLLIN, 0};
        while (::poll(&p, 1, 10000) == 1 && ::read(report_, &c, 1) == 1 && c != '\n') line.push_back(c);
        return line;
    }

private:
    pid_t pid_ = -1;
    int report_ = -1;
};

// The running application stopped: a start's hand-off waits in its socket until the start gives
// up and says so. When the application goes on, the line that start left is not carried out; the
// next start's is.
TEST_F(SingleInstanceTest, ALineLeftByAStartThatGaveUpIsNotCarriedOutLater) {
    HolderProcess holder(folder_, socket_);
    ASSERT_EQ(holder.next(), "listening");
    holder.signal(SIGSTOP);
    const sys::InstanceTimeouts shortWaits{.client = 0.2, .answer = 0.5, .socket = 0.1, .connect = 0.3};
    const sys::InstanceClaim late =
        sys::claimInstance(folder_, otherSocket_, {Handoff::Kind::QuickAction, "ITEM_1"}, otherLoop_, [](const Handoff&) {}, shortWaits);
    EXPECT_FALSE(late.handedOver);
    EXPECT_NE(late.error.find("does not answer"), std::string::npos) << late.error;
    holder.signal(SIGCONT);
    const sys::InstanceClaim next = sys::handToRunning(folder_, {Handoff::Kind::QuickAction, "ITEM_3"});
    EXPECT_TRUE(next.handedOver) << next.error;
    EXPECT_EQ(holder.next(), "quick-action ITEM_3");
}

// The running application holds its home: no second one can run there, and the home is free once
// the application has gone.
TEST_F(SingleInstanceTest, TheHomeIsHeldWhileTheApplicationRuns) {
    const std::filesystem::path lockPath = folder_ / "lock";
    auto lockable = [&lockPath] {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    };
    sys::InstanceClaim first = claim({});
    ASSERT_TRUE(first.server) << first.error;
    EXPECT_FALSE(lockable());
    first.server.reset();
    EXPECT_TRUE(lockable());
}

// Held by an application that does not answer on its socket (still making it, or stuck before it):
// a second start waits a little, then says so instead of running beside it.
TEST_F(SingleInstanceTest, AHeldHomeWithoutAnAnswerIsReportedNotShared) {
    std::error_code ec;
    ASSERT_TRUE(sys::makePrivateFolder(folder_, ec)) << ec.message();
    const int holder = ::open((folder_ / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const sys::InstanceClaim second = sys::claimInstance(folder_, otherSocket_, {}, otherLoop_, [](const Handoff&) {},
                                                         {.client = 5.0, .answer = 6.0, .socket = 0.1});
    EXPECT_FALSE(second.server);
    EXPECT_FALSE(second.handedOver);
    EXPECT_NE(second.error.find("does not answer"), std::string::npos) << second.error;
    EXPECT_FALSE(std::filesystem::exists(otherSocket_));
    ::close(holder);
}

// A start that does not hold the home for its run (a headless one) cleans it only when nobody
// holds it, and holds it meanwhile: a start then finds it held and does not take it.
TEST_F(SingleInstanceTest, WorkWhileTheHomeIsFreeKeepsOthersOutAndIsNotDoneOnAHeldOne) {
    bool done = false;
    EXPECT_TRUE(sys::whileHomeIsFree(folder_, [this, &done] {
        done = true;
        const sys::InstanceClaim meanwhile =
            sys::claimInstance(folder_, otherSocket_, {}, otherLoop_, [](const Handoff&) {}, {.socket = 0.1});
        EXPECT_FALSE(meanwhile.server) << "a start took the home meanwhile";
    }));
    EXPECT_TRUE(done);
    sys::InstanceClaim first = claim({});
    ASSERT_TRUE(first.server) << "the home is let go after the work: " << first.error;
    EXPECT_FALSE(sys::whileHomeIsFree(folder_, [] { ADD_FAILURE() << "done on a held home"; }));
    first.server.reset();
    ::chmod(folder_.c_str(), 0777);
    EXPECT_FALSE(sys::whileHomeIsFree(folder_, [] { ADD_FAILURE() << "done where others could hold the home"; }));
}

// The holder of the home names a socket that cannot be reached from here: one relative to its own
// current folder (an earlier version started with a relative --home wrote such a name) or one longer
// than any path. A later start and a launcher say so at once, not that it has not said where.
TEST_F(SingleInstanceTest, ASocketNameThatLeadsNowhereIsSaidSo) {
    struct Case {
        const char* label;
        std::string name;
        std::string said;
    };
    const Case cases[] = {
        {"relative", "photos/tmp/instance.sock",
         "names its socket by a path relative to its own current folder (photos/tmp/instance.sock), which cannot be reached from here"},
        {"too long", "/" + std::string(PATH_MAX, 'x'),
         "names its socket in " + (folder_ / "socket").string() + " by a name longer than any path"},
    };
    std::error_code ec;
    ASSERT_TRUE(sys::makePrivateFolder(folder_, ec)) << ec.message();
    const int holder = ::open((folder_ / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    for (const Case& c : cases) {
        std::ofstream(folder_ / "socket") << c.name;
        for (const bool launcher : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (launcher ? ", a launcher" : ", a second start"));
            const sys::InstanceClaim reached =
                launcher ? sys::handToRunning(folder_, {})
                         : sys::claimInstance(folder_, otherSocket_, {}, otherLoop_, [](const Handoff&) {});
            EXPECT_FALSE(reached.server);
            EXPECT_FALSE(reached.handedOver);
            EXPECT_EQ(reached.error, "another TarvoCameraHD holds this home but " + c.said);
        }
    }
    ::close(holder);
}

// A running application that is stopped (Ctrl-Z) takes no connection: a second start and a
// launcher end within their waits and say so, whether their connection waits in the socket's
// queue for an answer that never comes or the queue is full and takes no more.
TEST_F(SingleInstanceTest, AStoppedApplicationIsReportedWithinTheWaits) {
    const sys::InstanceTimeouts shortWaits{.client = 0.2, .answer = 0.5, .socket = 0.1, .connect = 0.3};
    struct Case {
        const char* label;
        bool fullQueue;
        bool launcher;
        const char* said;
    };
    const Case cases[] = {
        {"a second start, its connection queued", false, false, "does not answer"},
        {"a launcher, its connection queued", false, true, "does not answer"},
        {"a second start, the queue full", true, false, "its queue of connections is full"},
        {"a launcher, the queue full", true, true, "its queue of connections is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test_support::StuckInstance stuck(folder_, socket_);
        ASSERT_TRUE(stuck.listening());
        if (c.fullQueue) {
            ASSERT_GT(stuck.fillQueue(), 0u);
        }
        const Handoff handoff{Handoff::Kind::Url, "tarvocamerahd://"};
        auto reach = std::async(std::launch::async, [&] {
            return c.launcher ? sys::handToRunning(folder_, handoff, shortWaits)
                              : sys::claimInstance(folder_, otherSocket_, handoff, otherLoop_, [](const Handoff&) {}, shortWaits);
        });
        // Far past every wait: only a start that would wait for ever is still at it.
        const bool ended = reach.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!ended) stuck.stopListening();
        EXPECT_TRUE(ended);
        const sys::InstanceClaim claim = reach.get();
        EXPECT_FALSE(claim.server);
        EXPECT_FALSE(claim.handedOver);
        EXPECT_NE(claim.error.find(c.said), std::string::npos) << claim.error;
        EXPECT_NE(claim.error.find(socket_.string()), std::string::npos) << claim.error;
    }
}

// Something that is not a socket in the socket's place is left there, and the start names it
// rather than failing to listen with "Address already in use".
TEST_F(SingleInstanceTest, SomethingElseInTheSocketsPlaceIsNamed) {
    namespace fs = std::filesystem;
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> put;
        const char* said;
    };
    const Case cases[] = {
        {"an empty folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"a folder with a file in it",
         [](const fs::path& p) {
             fs::create_directory(p);
             std::ofstream(p / "note") << "mine";
         },
         "a folder"},
        {"a file", [](const fs::path& p) { std::ofstream(p) << "mine"; }, "a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.put(socket_);
        const sys::InstanceClaim start = claim({});
        EXPECT_FALSE(start.server);
        EXPECT_EQ(start.error, "cannot listen on " + socket_.string() + ": " + c.said + " is in its place, not a socket");
        EXPECT_TRUE(fs::exists(socket_)) << "left alone";
        fs::remove_all(socket_);
    }
}

// A temporary folder whose path is too long for a socket's address (a long home) holds the socket
// all the same: a second start and a launcher reach it there.
TEST_F(SingleInstanceTest, ASocketPathTooLongForAnAddressIsListenedOnAndReached) {
    socket_ = dir_.path() / std::string(150, 'd') / "instance.sock";
    ASSERT_GE(socket_.string().size(), sizeof(sockaddr_un::sun_path));
    std::error_code ec;
    ASSERT_TRUE(sys::makePrivateFolder(socket_.parent_path(), ec)) << ec.message();
    sys::InstanceClaim first = claim({});
    ASSERT_TRUE(first.server) << first.error;
    EXPECT_TRUE(std::filesystem::is_socket(socket_));
    EXPECT_TRUE(secondStart({Handoff::Kind::QuickAction, "ITEM_2"}).handedOver);
    EXPECT_TRUE(test_support::runBesideLoop(loop_, [this] { return sys::handToRunning(folder_, {}).handedOver; }));
    EXPECT_EQ(received_, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_2"}, {}}));
}

// Only this user's private folders are used: a start does not listen in a temporary folder that
// others can put things in, nor look for the running application in such an instance folder, nor
// talk to a socket named in a folder that has become such a one since (what listens there may be
// someone else's).
TEST_F(SingleInstanceTest, FoldersOthersCanUseAreNeitherListenedInNorTalkedTo) {
    namespace fs = std::filesystem;
    const sys::InstanceTimeouts shortWaits{.client = 0.2, .answer = 0.5, .socket = 0.1, .connect = 0.3};
    auto openToAll = [](const fs::path& f) { ::chmod(f.c_str(), 0777); };
    {
        SCOPED_TRACE("the temporary folder");
        TempDir tmp;
        openToAll(tmp.path());
        socket_ = tmp.path() / "instance.sock";
        const sys::InstanceClaim c = claim({});
        EXPECT_FALSE(c.server);
        EXPECT_NE(c.error.find("cannot listen on " + socket_.string() + ": " + tmp.path().string() + " is open to others"),
                  std::string::npos)
            << c.error;
        EXPECT_FALSE(fs::exists(socket_));
    }
    {
        SCOPED_TRACE("the socket's folder, opened after the start");
        const fs::path tmp = dir_.path() / "tmp";
        socket_ = tmp / "instance.sock";
        std::error_code ec;
        ASSERT_TRUE(sys::makePrivateFolder(tmp, ec));
        sys::InstanceClaim first = claim({});
        ASSERT_TRUE(first.server) << first.error;
        openToAll(tmp);
        for (bool launcher : {false, true}) {
            const sys::InstanceClaim later = test_support::runBesideLoop(loop_, [&] {
                return launcher ? sys::handToRunning(folder_, {}, shortWaits)
                                : sys::claimInstance(folder_, otherSocket_, {}, otherLoop_, [](const Handoff&) {}, shortWaits);
            });
            EXPECT_FALSE(later.handedOver);
            EXPECT_NE(later.error.find("cannot reach " + socket_.string() + ": " + tmp.string() + " is open to others"),
                      std::string::npos)
                << later.error;
        }
        EXPECT_TRUE(received_.empty());
    }
    {
        SCOPED_TRACE("the instance folder");
        openToAll(folder_);
        const sys::InstanceClaim c = claim({});
        EXPECT_FALSE(c.server);
        EXPECT_NE(c.error.find(folder_.string() + " is open to others"), std::string::npos) << c.error;
        EXPECT_FALSE(sys::handToRunning(folder_, {}, shortWaits).error.empty());
    }
}

}  // namespace
