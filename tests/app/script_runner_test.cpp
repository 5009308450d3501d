/*
 * Runs parsed scripts against a headless window and a manual clock, checking that each command
 * reaches the screen, the clock or a hook, and how failures end the run. Each test builds a fresh
 * ScriptRunner over the fixture's backend and reads the ScriptResult: an exitCode of 0 or 1, a
 * message, and whether quit was reached. Time moves only as the runner advances the manual clock,
 * so waits, holds and drags can be measured exactly. loadScript is also checked on a missing file,
 * a folder and a pipe.
 */
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/ui/alert.h"
#include "platform/ui/backend_headless.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/renderer.h"
#include "platform/ui/slider.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace app;

// A screen with a red button in the top-left quarter, a hidden button and a plain view.
class TestScreen : public ui::ViewController {
public:
    // Completed taps and touches down are counted apart, so a hold or a drag can show a down
    // without a tap.
    int taps = 0;
    int downs = 0;
    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::black());
        auto button = std::make_shared<ui::Button>(ui::Rect(20, 40, 100, 60));
        button->setIdentifier("redButton");
        button->setBackgroundColor(ui::Color::red());
        button->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { ++taps; });
        button->addAction(ui::ControlEvent::TouchDown, [this](ui::Control&) { ++downs; });
        view()->addSubview(button);
        // The hidden button has an identifier but is never shown, which sets up the not-on-screen
        // case.
        auto hidden = std::make_shared<ui::Button>(ui::Rect(200, 40, 100, 60));
        hidden->setIdentifier("hiddenButton");
        hidden->setHidden(true);
        view()->addSubview(hidden);
    }
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the loop runs on the clock, the scope installs the
    // loop for the test's span, and the backend binds the window and loop declared before it.
    ScriptRunnerTest() : clock(std::make_shared<core::ManualClock>()), loop(clock), scope(loop) {
        screen = std::make_shared<TestScreen>();
        window.setRootViewController(screen);
    }

    // Parses and runs in one step. A parse failure is reported as a test failure, and the runner
    // still gets the Script. Each call uses a new runner with the given hooks, which are empty by
    // default.
    ScriptResult run(const std::string& text, ScriptHooks hooks = {}) {
        Script s = parseScript(text);
        EXPECT_TRUE(s.ok()) << s.error;
        return ScriptRunner(backend, std::move(hooks)).run(s);
    }

    std::shared_ptr<core::ManualClock> clock;
    core::RunLoop loop;
    core::MainLoopScope scope;
    // A 320 by 480 point window at scale 2, so screenshots are 640 by 960 pixels.
    ui::Window window{{320, 480}, 2};
    ui::HeadlessBackend backend{window, loop};
    std::shared_ptr<TestScreen> screen;
};

TEST_F(ScriptRunnerTest, TapViewHitsTheButton) {
    auto r = run("tap-view redButton\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(screen->taps, 1);
}

TEST_F(ScriptRunnerTest, TapAtPointsHitsOrMisses) {
    // The point 70, 70 lies inside the button, which spans 20 to 120 across and 40 to 100 down.
    EXPECT_EQ(run("tap 70 70\n").exitCode, 0);
    EXPECT_EQ(screen->taps, 1);
    auto r = run("tap 300 400\n");  // nothing there but the background
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(screen->taps, 1);
}

TEST_F(ScriptRunnerTest, ViewsNotOnScreenEndTheRun) {
    for (const char* text : {"tap-view hiddenButton\n", "tap-view noSuchView\n", "hold noSuchView 1\n"}) {
        auto r = run(std::string("wait 0\n") + text + "quit\n");
        EXPECT_EQ(r.exitCode, 1) << text;
        EXPECT_NE(r.message.find("line 2:"), std::string::npos) << r.message;
        EXPECT_FALSE(r.quit);
    }
    EXPECT_EQ(screen->taps, 0);
}

// A full-size plain view added after the button lies above it, so the tap is refused and the
// message names the covering view's identifier.
TEST_F(ScriptRunnerTest, CoveredViewIsNotTapped) {
    auto cover = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 480));
    cover->setIdentifier("cover");
    screen->view()->addSubview(cover);
    auto r = run("tap-view redButton\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("covered by cover"), std::string::npos) << r.message;
    EXPECT_EQ(screen->taps, 0);
}

// Parse errors come from parseScript itself, before any runner is made.
TEST_F(ScriptRunnerTest, UnknownCommandEndsWithAMessage) {
    Script s = parseScript("wait 1\nfly away\n");
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.error, "line 2: unknown command 'fly'");
}

TEST_F(ScriptRunnerTest, WaitAdvancesVirtualTimeExactly) {
    int fired = 0;
    core::DelayedTask early = loop.postAfter(2.5, [&] { ++fired; });
    core::DelayedTask late = loop.postAfter(2.5001, [&] { ++fired; });
    const auto start = clock->now();
    auto r = run("wait 1.5\nwait 1\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(clock->now() - start, core::secondsToNanos(2.5));
    EXPECT_EQ(fired, 1);
}

// A probe at 1 second sees the button down with no tap yet; the tap lands when the finger lifts at
// 2 seconds.
TEST_F(ScriptRunnerTest, HoldKeepsTheFingerDownForItsTime) {
    bool downDuringHold = false;
    core::DelayedTask probe = loop.postAfter(1.0, [&] { downDuringHold = screen->downs == 1 && screen->taps == 0; });
    const auto start = clock->now();
    auto r = run("hold redButton 2\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(downDuringHold);
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(clock->now() - start, core::secondsToNanos(2));
}

TEST_F(ScriptRunnerTest, ScreenshotIsAPngOfScreenSizeTimesScale) {
    const TempDir dir("tarvo-runner");
    const auto file = dir.path() / "shot.png";
    auto r = run("screenshot " + file.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    media::Image shot = ui::readPng(file.string());
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 960);
    // The button's middle is red, the background black (BGRA).
    const std::uint8_t* button = shot.row(140) + 140 * 4;
    EXPECT_GT(button[2], 200);
    EXPECT_LT(button[1], 50);
    // Pixel 600, 900 is point 300, 450, outside the button, where red stays low.
    const std::uint8_t* background = shot.row(900) + 600 * 4;
    EXPECT_LT(background[2], 20);
}

TEST_F(ScriptRunnerTest, ScreenshotToAnUnwritablePlaceFails) {
    auto r = run("screenshot /nonexistent-folder/x.png\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("cannot write"), std::string::npos);
}

// Alert buttons are numbered from 0 in the order added. Button 2 is past the end and presses
// nothing, 1 presses Yes, and once the alert is gone, 0 fails with no alert.
TEST_F(ScriptRunnerTest, AlertButtonsArePressedByNumber) {
    int pressed = -1;
    ui::Alert a("Title", "Message");
    a.addAction({"No", ui::AlertActionStyle::Cancel, [&] { pressed = 0; }});
    a.addAction({"Yes", ui::AlertActionStyle::Default, [&] { pressed = 1; }});
    window.alerts().show(a);
    auto bad = run("alert 2\n");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(pressed, -1);
    auto r = run("alert 1\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(pressed, 1);
    auto none = run("alert 0\n");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.message.find("no alert"), std::string::npos);
}

// Each hook-driven command calls its hook once, in script order. std::to_string prints doubles
// with six decimals, hence 0.500000, and the location hook truncates its values to int.
TEST_F(ScriptRunnerTest, HooksReceiveTheirCommands) {
    std::vector<std::string> calls;
    ScriptHooks hooks;
    hooks.volume = [&](bool up) { calls.push_back(up ? "volume up" : "volume down"); };
    hooks.orientation = [&](int n) { calls.push_back("orientation " + std::to_string(n)); };
    hooks.attitude = [&](double r, double p, double y) {
        calls.push_back("attitude " + std::to_string(r) + " " + std::to_string(p) + " " + std::to_string(y));
    };
    hooks.location = [&](double la, double lo, double al) {
        calls.push_back("location " + std::to_string(int(la)) + " " + std::to_string(int(lo)) + " " +
                        std::to_string(int(al)));
    };
    hooks.locationOff = [&] { calls.push_back("location off"); };
    hooks.appState = [&](script::AppState s) { calls.push_back(std::string("app ") + appStateName(s)); };
    hooks.permission = [&](script::Service s, bool g) {
        calls.push_back(std::string("permission ") + serviceName(s) + (g ? " grant" : " deny"));
    };
    hooks.permissionReset = [&](script::Service s) { calls.push_back(std::string("permission ") + serviceName(s) + " reset"); };
    auto r = run(
        "volume up\norientation 3\nattitude 0.5 1.5 -0.25\nlocation 35 139 40\nlocation off\napp background\n"
        "permission photos deny\npermission location reset\n",
        hooks);
    EXPECT_EQ(r.exitCode, 0) << r.message;
    const std::vector<std::string> expected = {"volume up",
                                               "orientation 3",
                                               "attitude 0.500000 1.500000 -0.250000",
                                               "location 35 139 40",
                                               "location off",
                                               "app background",
                                               "permission photos deny",
                                               "permission location reset"};
    EXPECT_EQ(calls, expected);
}

// With no hooks set, every hook-driven command ends the run with exit code 1 and a not-available
// message rather than passing.
TEST_F(ScriptRunnerTest, MissingHookIsAnErrorNotASilentSuccess) {
    for (const char* text : {"volume up\n", "orientation 1\n", "attitude 0 0 0\n", "location 1 2 3\n", "location off\n",
                             "app resign\n", "permission camera grant\n", "permission camera reset\n"}) {
        auto r = run(text);
        EXPECT_EQ(r.exitCode, 1) << text;
        EXPECT_NE(r.message.find("not available"), std::string::npos) << r.message;
    }
}

TEST_F(ScriptRunnerTest, QuitStopsBeforeTheRest) {
    auto r = run("quit\ntap-view noSuchView\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.quit);
}

// The pinch is delivered to the recognizer on the root view, which sees a scale of 1.8 to within
// 1e-6.
TEST_F(ScriptRunnerTest, PinchReachesARecognizerOnTheScreen) {
    double lastScale = 0;
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>([&](ui::GestureRecognizer& g) {
        lastScale = static_cast<ui::PinchGestureRecognizer&>(g).scale();
    });
    screen->view()->addGestureRecognizer(pinch);
    auto r = run("pinch 1.8\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_NEAR(lastScale, 1.8, 1e-6);
}

// The drag starts at the thumb's centre in screen coordinates and moves along y 320, inside the
// slider's band from 300 to 340. It ends at x 400, past the slider's right end at 220, after one
// second.
TEST_F(ScriptRunnerTest, DragMovesOneFingerAlongTheLineOverItsTime) {
    // A 200-point slider from 0 to 1; its default thumb starts at the left end.
    auto slider = std::make_shared<ui::Slider>(ui::Rect(20, 300, 200, 40));
    screen->view()->addSubview(slider);
    const double startX = slider->convertPointTo(slider->thumbRect().center(), nullptr).x;
    struct Seen {
        double seconds;
        double value;
    };
    std::vector<Seen> seen;
    const auto start = clock->now();
    slider->addAction(ui::ControlEvent::ValueChanged, [&](ui::Control&) {
        seen.push_back({core::nanosToSeconds(clock->now() - start), slider->value()});
    });
    // std::to_string gives startX six decimals, which the parser reads as an ordinary number.
    auto r = run("drag " + std::to_string(startX) + " 320 400 320 1\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(clock->now() - start, core::secondsToNanos(1));
    // More than ten value changes show that the move is spread over time rather than made in one
    // jump.
    ASSERT_GT(seen.size(), 10u);
    // The value grows step by step while time passes, and the finger ends beyond the right end.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].seconds, seen[i - 1].seconds);
        EXPECT_GE(seen[i].value, seen[i - 1].value);
    }
    EXPECT_LT(seen.front().value, 0.2);
    EXPECT_LT(seen.front().seconds, 0.1);
    // Ending past the right end leaves the value at its maximum of 1.
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
}

TEST_F(ScriptRunnerTest, DragIsATouchThatMovesOffTheButton) {
    // Down on the button and released outside its tracking margin: no tap.
    auto r = run("drag 70 70 300 470 0\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(screen->downs, 1);
    EXPECT_EQ(screen->taps, 0);
}

// A line that fails names the script's file, whether it is found wrong on reading or on running.
TEST_F(ScriptRunnerTest, AFailingLineNamesTheScriptFile) {
    struct Case {
        const char* text;
        const char* what;
    };
    const TempDir dir;
    const std::filesystem::path path = dir.path() / "steps.script";
    for (const Case& c : {Case{"wait 1\nwait soon\n", "read"}, Case{"wait 1\ntap-view nowhere\n", "run"}}) {
        SCOPED_TRACE(c.what);
        std::ofstream(path) << c.text;
        Script s;
        ScriptResult r = loadScript(path.string(), s);
        // The runner is handed only the loaded Script, with no path, and its message must still
        // start with the path.
        if (r.exitCode == 0) r = ScriptRunner(backend, {}).run(s);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.message.rfind(path.string() + ": line 2: ", 0), 0u) << r.message;
    }
}

// A missing file gives exit code 1 and a cannot-read message.
TEST(ScriptLoadTest, MissingFileIsAnError) {
    Script s;
    auto r = loadScript("/nonexistent/script.txt", s);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("cannot read"), std::string::npos);
}

// A folder or a pipe named as the script ends the run with a message, neither an abort nor a wait.
TEST(ScriptLoadTest, AFolderOrAPipeIsNotAScript) {
    const TempDir folder("script-load");
    const std::filesystem::path& dir = folder.path();
    const std::filesystem::path pipe = dir / "pipe";
    // mkfifo makes a named pipe. Opening one for reading waits for a writer, so the loader has to
    // turn it away before reading, or this test would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {dir, pipe}) {
        Script s;
        const ScriptResult r = loadScript(path.string(), s);
        EXPECT_EQ(r.exitCode, 1) << path;
        EXPECT_NE(r.message.find("not a regular file"), std::string::npos) << r.message;
    }
}

}  // namespace
