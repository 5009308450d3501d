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

    // Takes a photo, opens the browser on it and runs `then`; the tree goes to tree.json.
    int run(const std::string& then, const std::string& device = "notched-phone", const std::string& lang = "en") {
        std::ofstream(home_ / "run.script") << "wait 1\ntap-view uiButtonRec\nwait 2\ntap-view uiNewImageBaseView\nwait 2\n"
                                            << then << "quit\n";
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
        {"ja", R"(\n\n\n\d{4}年\d{1,2}月\d{1,2}日   \d{1,2}:\d{2})"},
        {"en", R"(\n\n\n[A-Z][a-z]+ \d{1,2}, \d{4}   \d{1,2}:\d{2} [AP]M)"},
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

}  // namespace
