/*
 * Tests the URL opening layer: which URLs count as safe, the process-wide openURL entry routed
 * through a scoped opener, and XdgUrlOpener, which runs an outside program with the URL as its one
 * argument and asks a query program for a scheme's handler. XdgUrlOpener reports the program's
 * exit on the main loop and gives up after kAnswerSeconds. Answers never arrive inside the call
 * but on a loop driven by a manual clock, so each test moves time itself with runPending, runFor
 * or runLoopUntil.
 */
#include "platform/system/url_opener.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/run_loop.h"
#include "tests/support/loop_beside.h"
#include "tests/support/stand_in_opener.h"
#include "tests/support/temp_dir.h"

namespace {

// Accepted URLs all begin with a letter-led scheme followed by a colon and something after it.
TEST(UrlOpener, SafeUrls) {
    for (const char* url : {"https://example.com/app?action=write-review", "tarvocamerahd://x", "mailto:a@b",
                            "line://msg/text/%E3%81%82"}) {
        EXPECT_TRUE(sys::isSafeUrl(url)) << url;
    }
    // Refused cases cover empty text, option-like text, blanks and newlines, a digit-led or bare
    // scheme, a path, and a control byte inside the scheme.
    for (const char* url : {"", "-n", "--help", "https://a b", "https://a\nb", "1http://x", "noscheme", "http:", "app-settings:",
                            "/etc/passwd", "http\x7f://x"}) {
        EXPECT_FALSE(sys::isSafeUrl(url)) << url;
    }
}

// A loop on the manual clock as the process's main loop, where openers give their answers.
class OpenerLoop : public ::testing::Test {
protected:
    // Each answer is appended in arrival order, so tests can compare the whole sequence at once.
    sys::OpenCompletion keep() {
        return [this](bool opened) { answers.push_back(opened); };
    }

    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>();
    core::RunLoop loop_{clock_};
    // Members are built in declaration order, so clock_ exists before loop_ takes it, and loop_
    // before it is installed as the main loop.
    core::MainLoopScope main_{loop_};
    std::vector<bool> answers;
};

TEST_F(OpenerLoop, RecordingOpenerThroughTheProcessWideEntry) {
    auto rec = std::make_shared<sys::RecordingUrlOpener>();
    sys::UrlOpenerScope scope(rec);
    sys::openURL("https://example.com/x", keep());
    sys::openURL("--version", keep());
    // The second call already answered false because "--version" is refused before reaching the
    // opener, which is why it is missing from opened(); this setting makes the third answer false
    // too.
    rec->setResult(false);
    sys::openURL("tarvocamerahd://y", keep());
    EXPECT_TRUE(answers.empty()) << "answers come on the loop, after the call";
    loop_.runPending();
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(rec->opened(), (std::vector<std::string>{"https://example.com/x", "tarvocamerahd://y"}));
}

// The real opener starts the program with the URL as its one argument, with no shell between.
TEST_F(OpenerLoop, XdgOpenerPassesTheUrlAsOneArgument) {
    TempDir dir;
    const auto script = dir.path() / "fake-open";
    const auto out = dir.path() / "args";
    {
        std::ofstream s(script);
        // The script appends each argument it receives on its own line, so a file holding exactly
        // the URL and one newline proves one argument arrived unsplit.
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string() << "'; done\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    sys::XdgUrlOpener opener(script.string());
    // The URL carries shell syntax; had a shell run it, a file named pwned would appear in dir.
    const std::string url = "https://example.com/a;touch${IFS}pwned&b=$(id)";
    opener.open(url, keep());
    ASSERT_TRUE(test_support::runLoopUntil(loop_, [&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));

    answers.clear();
    // An option-like URL and a program that does not exist both end in a false answer.
    sys::XdgUrlOpener(script.string()).open("-x", keep());
    sys::XdgUrlOpener((dir.path() / "missing").string()).open("https://x", keep());
    loop_.runPending();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

// The answer is the opener's exit, given on the main loop, which runs on meanwhile; an opener still
// running when its time is up holds the URL, whatever its exit later.
TEST_F(OpenerLoop, XdgOpenerAnswersWithTheOpenersExitWithoutHoldingTheLoop) {
    using Answer = test_support::StandInOpener::Answer;
    const struct {
        const char* name;
        Answer answer;
        bool releasedInTime;
        bool opened;
    } cases[] = {
        {"opens", Answer::Opens, false, true},
        {"fails", Answer::Fails, false, false},
        {"hangs, then fails in time", Answer::HangsThenFails, true, false},
        {"hangs past its time", Answer::HangsThenFails, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::StandInOpener standIn;
        standIn.answer(c.answer);
        answers.clear();
        sys::XdgUrlOpener opener;
        opener.open("https://example.com/review", keep());
        EXPECT_TRUE(answers.empty());
        if (c.answer == Answer::HangsThenFails) {
            ASSERT_TRUE(test_support::runLoopUntil(loop_, [&] { return standIn.lastPid().has_value(); }));
            const core::Nanos start = clock_->now();
            loop_.runFor(sys::XdgUrlOpener::kAnswerSeconds - 1);
            EXPECT_EQ(clock_->now() - start, core::secondsToNanos(sys::XdgUrlOpener::kAnswerSeconds - 1));
            EXPECT_TRUE(answers.empty()) << "no answer while it hangs, and the loop went on";
            // Failing before the deadline answers false, while reaching the deadline first answers
            // true, matching the cases table.
            if (c.releasedInTime) standIn.release();
            else loop_.runFor(1);
        }
        ASSERT_TRUE(test_support::runLoopUntil(loop_, [&] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector<bool>{c.opened});
        EXPECT_EQ(standIn.opened(), std::vector<std::string>{"https://example.com/review"});
        if (c.answer == Answer::HangsThenFails && !c.releasedInTime) standIn.release();
    }
}

// Going away, the opener gives no answer any more, ends an opener still running and reaps it, and
// leaves no thread of its own.
TEST_F(OpenerLoop, XdgOpenerGoingAwayLeavesNoThreadNorProcess) {
    // Each entry under /proc/self/task is one thread of this process.
    auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
    };
    test_support::StandInOpener standIn;
    standIn.answer(test_support::StandInOpener::Answer::HangsThenFails);
    const auto before = threads();
    std::optional<pid_t> pid;
    {
        sys::XdgUrlOpener opener;
        opener.open("https://example.com/review", keep());
        ASSERT_TRUE(test_support::runLoopUntil(loop_, [&] { return (pid = standIn.lastPid()).has_value(); }));
        EXPECT_GT(threads(), before);
    }
    EXPECT_EQ(threads(), before);
    // Signal 0 only checks the pid, so ESRCH means the child is neither running nor left as a
    // zombie.
    EXPECT_EQ(::kill(*pid, 0), -1) << "neither running nor left unreaped";
    EXPECT_EQ(errno, ESRCH);
    // Moving far past the deadline shows a destroyed opener sends no late answer.
    loop_.runFor(2 * sys::XdgUrlOpener::kAnswerSeconds);
    EXPECT_TRUE(answers.empty());
}

// A scheme is handled when the desktop's handler query names an application for it.
TEST(UrlOpener, XdgOpenerAsksForTheSchemesHandler) {
    TempDir dir;
    const auto query = dir.path() / "fake-mime";
    {
        std::ofstream s(query);
        // The fake query answers only the form "query default <type>" and names an application for
        // https alone, printing an empty line for anything else.
        s << "#!/bin/sh\n[ \"$1 $2\" = 'query default' ] || exit 2\n"
             "case \"$3\" in x-scheme-handler/https) echo browser.desktop;; *) echo;; esac\n";
    }
    std::filesystem::permissions(query, std::filesystem::perms::owner_all);
    sys::XdgUrlOpener opener("xdg-open", query.string());
    EXPECT_TRUE(opener.canOpen("https://example.com/?a=b&c"));
    EXPECT_FALSE(opener.canOpen("line://msg/text/hello"));
    EXPECT_FALSE(opener.canOpen("--help"));
    // A query program that cannot run leaves every scheme unhandled.
    EXPECT_FALSE(sys::XdgUrlOpener("xdg-open", (dir.path() / "missing").string()).canOpen("https://x"));

    sys::RecordingUrlOpener rec;
    // Schemes listed here make canOpen false while other schemes stay open.
    rec.setUnhandledSchemes({"line"});
    EXPECT_FALSE(rec.canOpen("line://msg/text/x"));
    EXPECT_TRUE(rec.canOpen("https://x"));
    EXPECT_EQ(sys::urlScheme("line://msg"), "line");
    EXPECT_EQ(sys::urlScheme("noscheme"), "");
}

}  // namespace
