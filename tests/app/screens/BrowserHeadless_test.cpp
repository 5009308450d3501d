// The library browser in headless runs of the built program: a photo taken, the thumbnail tapped,
// then what the script does with the browser, read back from --print-tree and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/view_tree.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kDevices[] = {"notched-phone", "notched-phone-pro", "plain-phone", "plus-phone", "pad"};

class BrowserHeadlessTest : public ::testing::Test {
protected:
    BrowserHeadlessTest() {
        fs::create_directories(home_ / "Library/Preferences");
        // Photo mode, and the first-run tutorial already seen.
        std::ofstream(home_ / "Library/Preferences/TarvoCameraHD.json") << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})";
    }

    // Takes `photos` photos, opens the browser on the newest and runs `then`; the tree goes to
    // tree.json. The library keeps what earlier runs took.
    int run(const std::string& then, const std::string& device = "notched-phone", const std::string& lang = "en",
            int photos = 1) {
        std::ofstream script(home_ / "run.script");
        script << "wait 1\n";
        for (int i = 0; i < photos; ++i) script << "tap-view uiButtonRec\nwait 2\n";
        script << "tap-view uiNewImageBaseView\nwait 2\n" << then << "quit\n";
        script.close();
        const std::vector<std::string> args = {test_support::tarvoProgram().string(), "--headless", "--device", device,
                                               "--lang", lang, "--home", home_.string(), "--script",
                                               (home_ / "run.script").string(), "--print-tree"};
        return test_support::runProgramTo(args, home_ / "tree.json");
    }

    nlohmann::json tree() const { return nlohmann::json::parse(std::ifstream(home_ / "tree.json")); }

    static const nlohmann::json* find(const nlohmann::json& v, const std::string& id) {
        return test_support::findView(v, id);
    }

    // A view's frame on the screen: x, y, width, height.
    static std::vector<double> frameOf(const nlohmann::json& root, const std::string& id) {
        const auto* v = find(root, id);
        EXPECT_NE(v, nullptr) << id;
        return v ? (*v)["frame"].get<std::vector<double>>() : std::vector<double>{0, 0, 0, 0};
    }

    std::string shot(const std::string& name) const { return "screenshot " + (home_ / name).string() + "\n"; }

    TempDir homeDir_{"tarvo-browser-run"};
    const fs::path home_ = homeDir_.path();
};

TEST_F(BrowserHeadlessTest, TheDateFollowsTheLanguageOfTheScreens) {
    const struct {
        const char* lang;
        const char* pattern;
    } cases[] = {
        {"ja", R"(\d{4}年\d{1,2}月\d{1,2}日   \d{1,2}:\d{2})"},
        {"en", R"([A-Z][a-z]+ \d{1,2}, \d{4}   \d{1,2}:\d{2} [AP]M)"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run(shot(std::string("browser-") + c.lang + ".png"), "notched-phone", c.lang), 0) << c.lang;
        const auto t = tree();
        const auto* title = find(t["root"], "topBarTitle");
        ASSERT_NE(title, nullptr) << c.lang;
        const std::string text = (*title)["text"];
        EXPECT_TRUE(std::regex_match(text, std::regex(c.pattern))) << c.lang << ": " << text;
    }
}

TEST_F(BrowserHeadlessTest, TheTitleLiesInsideTheTopBarOnEveryDevice) {
    for (const char* device : kDevices) {
        ASSERT_EQ(run(shot(std::string("browser-") + device + ".png"), device), 0) << device;
        const auto t = tree();
        const auto bar = frameOf(t["root"], "ui_TopBar");
        const auto title = frameOf(t["root"], "topBarTitle");
        EXPECT_GE(title[1], bar[1]) << device;
        EXPECT_LE(title[1] + title[3], bar[1] + bar[3]) << device << ": title ends at " << title[1] + title[3]
                                                       << ", the bar at " << bar[1] + bar[3];
    }
}

TEST_F(BrowserHeadlessTest, TheShareMenuPointsAtTheActionItemOnAPadAndStandsInTheMiddleOnAPhone) {
    const struct {
        const char* device;
        bool anchored;
    } cases[] = {{"pad", true}, {"notched-phone", false}};
    for (const auto& c : cases) {
        ASSERT_EQ(run("tap-view actBtnAction\nwait 1\n" + shot(std::string("share-") + c.device + ".png"), c.device), 0)
            << c.device;
        const auto t = tree();
        const auto action = frameOf(t["root"], "actBtnAction");
        const auto box = frameOf(t["root"], "alertBox");
        const auto firstRow = frameOf(t["root"], "alertAction0");
        const auto screen = t["screen"].get<std::vector<double>>();
        EXPECT_DOUBLE_EQ(firstRow[1], box[1]) << c.device << ": the first row starts at the top of the menu";
        if (c.anchored) {
            EXPECT_NEAR(box[1], action[1] + action[3], 10) << c.device << ": just below the Action item";
            EXPECT_LE(box[0], action[0] + action[2] / 2) << c.device;
            EXPECT_GE(box[0] + box[2], action[0] + action[2] / 2) << c.device;
        } else {
            EXPECT_DOUBLE_EQ(box[0] + box[2] / 2, screen[0] / 2) << c.device;
            EXPECT_DOUBLE_EQ(box[1] + box[3] / 2, screen[1] / 2) << c.device;
        }
    }
}

TEST_F(BrowserHeadlessTest, TheShareMenuOfATurnedBrowserIsTurnedWithIt) {
    // The device turned a quarter with its top to the left: the browser is drawn turned clockwise,
    // so its "down" runs to the left of the portrait screen.
    for (const char* device : {"pad", "notched-phone"}) {
        const bool pad = std::string(device) == "pad";
        ASSERT_EQ(run("orientation 3\nwait 1\ntap-view actBtnAction\nwait 1\n" + shot(std::string("turned-share-") + device + ".png"),
                      device),
                  0)
            << device;
        const auto t = tree();
        const auto* browser = find(t["root"], "CameraRollController");
        const auto* alert = find(t["root"], "alert");
        ASSERT_NE(browser, nullptr) << device;
        ASSERT_NE(alert, nullptr) << device;
        EXPECT_NEAR(alert->value("rotation", 0.0), browser->value("rotation", 1.0), 1e-9) << device;
        const auto screen = t["screen"].get<std::vector<double>>();
        EXPECT_EQ(frameOf(t["root"], "alert"), (std::vector<double>{0, 0, screen[0], screen[1]})) << device;
        const auto box = frameOf(t["root"], "alertBox");
        EXPECT_DOUBLE_EQ(box[3], 270) << device << ": the menu's width runs down the portrait screen";
        if (pad) {
            const auto action = frameOf(t["root"], "actBtnAction");
            EXPECT_NEAR(box[0] + box[2], action[0], 10) << device << ": just past the Action item, turned";
            EXPECT_LE(box[1], action[1] + action[3] / 2) << device;
            EXPECT_GE(box[1] + box[3], action[1] + action[3] / 2) << device;
        } else {
            EXPECT_DOUBLE_EQ(box[0] + box[2] / 2, screen[0] / 2) << device;
            EXPECT_DOUBLE_EQ(box[1] + box[3] / 2, screen[1] / 2) << device;
        }
    }
}

TEST_F(BrowserHeadlessTest, AnOpenMenuHoldsTheTurnOfTheBrowserUntilItCloses) {
    // Turned, the menu opened, then the device upright again: the menu and the browser stay
    // turned together; Cancel lets the browser follow the device.
    const std::string opened = "orientation 3\nwait 1\ntap-view actBtnAction\nwait 1\norientation 1\nwait 1\n";
    const struct {
        const char* name;
        std::string then;
        bool menuOpen;
        double rotation;
    } cases[] = {{"open", opened, true, 1.571}, {"closed", opened + "alert 3\nwait 1\n", false, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(run(c.then + shot(std::string("held-") + c.name + ".png")), 0) << c.name;
        const auto t = tree();
        const auto* browser = find(t["root"], "CameraRollController");
        ASSERT_NE(browser, nullptr) << c.name;
        EXPECT_NEAR(browser->value("rotation", 0.0), c.rotation, 1e-3) << c.name;
        const auto* alert = find(t["root"], "alert");
        ASSERT_EQ(alert != nullptr, c.menuOpen) << c.name;
        if (alert) {
            EXPECT_NEAR(alert->value("rotation", 0.0), c.rotation, 1e-3) << c.name;
        }
    }
}

TEST_F(BrowserHeadlessTest, TheMoviePlayerOfATurnedBrowserIsTurnedWithItAndFollowsTheDevice) {
    // Each run in an empty library, in movie mode: the two taps of the shutter start and end a
    // two-second movie, the only page.
    const auto movieHome = [this] {
        fs::remove_all(home_);
        fs::create_directories(home_ / "Library/Preferences");
        std::ofstream(home_ / "Library/Preferences/TarvoCameraHD.json") << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0})";
    };
    const std::string playTurned = "orientation 3\nwait 1\ntap-view actBtnPlay\nwait 1\n";
    const struct {
        const char* name;
        std::string then;
        double rotation;
    } cases[] = {
        {"turned", playTurned + "tap-view playerPlayPause\nwait 0.5\n", 1.571},
        {"turned-back", playTurned + "tap-view playerPlayPause\norientation 1\nwait 1\n", 0},
    };
    for (const auto& c : cases) {
        movieHome();
        ASSERT_EQ(run(c.then + shot(std::string("player-") + c.name + ".png"), "notched-phone", "en", 2), 0) << c.name;
        const auto t = tree();
        const auto* player = find(t["root"], "videoPlayerController");
        ASSERT_NE(player, nullptr) << c.name << ": the paused player is in front";
        EXPECT_NEAR(player->value("rotation", 0.0), c.rotation, 1e-3) << c.name;
        EXPECT_EQ(frameOf(t["root"], "videoPlayerController"), (std::vector<double>{0, 0, 375, 812})) << c.name;
        EXPECT_EQ(frameOf(t["root"], "playerPicture"), (std::vector<double>{0, 0, 375, 812})) << c.name;
        // The position bar runs along the bottom of the screen as the player stands: the left
        // edge of the portrait screen when turned.
        const auto bar = frameOf(t["root"], "playerPosition");
        if (c.rotation != 0) {
            EXPECT_LE(bar[0] + bar[2], 64) << c.name;
            EXPECT_GT(bar[3], 375) << c.name;
        } else {
            EXPECT_GE(bar[1], 812 - 64) << c.name;
            EXPECT_GT(bar[2], 100) << c.name;
        }
    }
    // Done from the turned player leaves the browser turned as it was.
    movieHome();
    ASSERT_EQ(run(playTurned + "tap-view playerDone\nwait 1\n" + shot("player-done.png"), "notched-phone", "en", 2), 0);
    const auto t = tree();
    EXPECT_EQ(find(t["root"], "videoPlayerController"), nullptr);
    const auto* browser = find(t["root"], "CameraRollController");
    ASSERT_NE(browser, nullptr);
    EXPECT_NEAR(browser->value("rotation", 0.0), 1.571, 1e-3);
    EXPECT_EQ(frameOf(t["root"], "CameraRollController"), (std::vector<double>{0, 0, 375, 812}));
    EXPECT_EQ(frameOf(t["root"], "ui_TopBar"), (std::vector<double>{375 - 34, 0, 34, 812}));
}

// The frames of the views named `id` on the screen, in the order of the tree.
std::vector<std::vector<double>> framesOf(const nlohmann::json& v, const std::string& id) {
    std::vector<std::vector<double>> found;
    if (v.value("identifier", "") == id) found.push_back(v["frame"].get<std::vector<double>>());
    for (const auto& s : v.value("subviews", nlohmann::json::array())) {
        for (auto& f : framesOf(s, id)) found.push_back(std::move(f));
    }
    return found;
}

TEST_F(BrowserHeadlessTest, TheBrowserTurnsWithTheDeviceAndBack) {
    // Two photos; the newer one zoomed, then the device turned a quarter with its top to the left.
    ASSERT_EQ(run("pinch 2\nwait 1\norientation 3\nwait 1\n" + shot("turned.png"), "notched-phone", "en", 2), 0);
    {
        const auto t = tree();
        const auto* browser = find(t["root"], "CameraRollController");
        ASSERT_NE(browser, nullptr);
        EXPECT_NEAR(browser->value("rotation", 0.0), 1.571, 1e-3) << "drawn turned a quarter clockwise";
        // The bar runs along the right edge of the portrait screen, 34 points across.
        EXPECT_EQ(frameOf(t["root"], "ui_TopBar"), (std::vector<double>{375 - 34, 0, 34, 812}));
        const auto* title = find(t["root"], "topBarTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(std::string((*title)["text"]).find('\n'), std::string::npos) << "one line in landscape";
        // The page on screen is still the newest photo, at scale 1: 3 by 4 fitted to 375 high.
        EXPECT_EQ(frameOf(t["root"], "page1"), (std::vector<double>{0, 0, 375, 812}));
        const auto* page = find(t["root"], "page1");
        ASSERT_NE(page, nullptr);
        const auto images = framesOf(*page, "pageImage");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NEAR(images[0][2], 375, 0.5);
        EXPECT_NEAR(images[0][3], 375 * 3.0 / 4, 0.5);
    }
    // Turned and back, now with four photos: the newest is page 3.
    ASSERT_EQ(run("pinch 2\nwait 1\norientation 3\nwait 1\norientation 1\nwait 1\n" + shot("back.png"), "notched-phone",
                  "en", 2),
              0);
    const auto t = tree();
    const auto* browser = find(t["root"], "CameraRollController");
    ASSERT_NE(browser, nullptr);
    EXPECT_NEAR(browser->value("rotation", 0.0), 0, 1e-9);
    EXPECT_EQ(frameOf(t["root"], "ui_TopBar"), (std::vector<double>{0, 0, 375, 94}));
    EXPECT_EQ(frameOf(t["root"], "page3"), (std::vector<double>{0, 0, 375, 812}));
    const auto* page = find(t["root"], "page3");
    ASSERT_NE(page, nullptr);
    const auto images = framesOf(*page, "pageImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0], (std::vector<double>{0, 156, 375, 500})) << "the zoom went with the turn";
}

}  // namespace
