// The built program, run headless: a photo left in Documents is offered at the first appearance
// and saved by the prompt's save button; an old settings file is migrated at start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/camera/fixtures/RecoveryMedia.h"
#include "tests/app/camera/fixtures/RecoveryScreenFixture.h"
#include "platform/core/serial_queue.h"
#include "platform/photos/library.h"
#include "tests/support/run_program.h"

namespace camera::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own home from makeTempHome, and TearDown deletes that whole tree afterwards,
// so files one test leaves in Documents or Preferences never reach the next test.
class HeadlessRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test before its body runs, so a missing program shows as
        // this message and not as a failure further on.
        ASSERT_TRUE(fs::exists(app_)) << "build TarvoCameraHD first";
        fs::create_directories(home_ / "Documents");
    }
    void TearDown() override { fs::remove_all(home_); }

    // Writes the script into the home and runs the program with English texts; with a tree path it
    // adds --print-tree and sends the output to that file. Returns the program's exit code.
    int runScript(const std::string& script, const fs::path& tree = {}) {
        const fs::path file = home_ / "run.script";
        std::ofstream(file) << script;
        std::vector<std::string> args = {app_.string(), "--headless", "--lang", "en", "--home", home_.string(), "--script",
                                         file.string()};
        if (!tree.empty()) {
            args.push_back("--print-tree");
            return test_support::runProgramTo(args, tree);
        }
        return test_support::runProgram(args);
    }

    // Opens the photo library kept under the same home, already authorized, and counts its images;
    // a library that does not open counts as 0.
    std::size_t libraryImages() {
        core::ManualQueue queue("photos");
        photos::LibraryConfig config = photos::LibraryConfig::underHome(home_);
        config.initialStatus = photos::AuthorizationStatus::Authorized;
        auto lib = photos::Library::open(config, queue, std::make_shared<core::ManualClock>());
        return lib ? lib->assetCount(photos::MediaType::Image) : 0;
    }

    const fs::path app_ = test_support::tarvoProgram();
    const fs::path home_ = makeTempHome();
};

TEST_F(HeadlessRecoveryTest, LeftoverPhotoPromptAtFirstAppearance) {
    writeBytes(home_ / "Documents" / "temp_Photo2.jpg", smallJpeg());
    const fs::path tree = home_ / "tree.json";
    // One second with nothing answered: the prompt must be on screen in the printed tree, and the
    // leftover file must stay where it is.
    ASSERT_EQ(runScript("wait 1\n", tree), 0);
    std::stringstream text;
    text << std::ifstream(tree).rdbuf();
    // The program runs with --lang en, so the expected message is looked up in English too.
    app::setLanguage("en", kResources);
    EXPECT_NE(text.str().find(app::localized("PhotoRecovery_Msg")), std::string::npos) << text.str().substr(0, 2000);
    EXPECT_TRUE(fs::exists(home_ / "Documents" / "temp_Photo2.jpg"));
}

TEST_F(HeadlessRecoveryTest, SaveButtonPutsTheLeftoverPhotoIntoTheLibrary) {
    writeBytes(home_ / "Documents" / "temp_Photo2.jpg", smallJpeg());
    // Button 0 of the prompt saves: afterwards the library holds exactly one image and the
    // temporary file is gone.
    ASSERT_EQ(runScript("wait 1\nalert 0\nwait 1\nquit\n"), 0);
    EXPECT_EQ(libraryImages(), 1u);
    EXPECT_FALSE(fs::exists(home_ / "Documents" / "temp_Photo2.jpg"));
}

TEST_F(HeadlessRecoveryTest, SettingsOfVersion300AreAt380AfterAStart) {
    const fs::path prefs = home_ / "Library" / "Preferences";
    fs::create_directories(prefs);
    // A settings file at version 300 with the automatic lens choice on; after one start it reads
    // version 380 with that choice off.
    std::ofstream(prefs / "TarvoCameraHD.json") << R"({"KEY_Version": 300, "KEY_LensSelectAuto": true})";
    ASSERT_EQ(runScript("wait 0.5\nquit\n"), 0);
    std::ifstream in(prefs / "TarvoCameraHD.json");
    const nlohmann::json settings = nlohmann::json::parse(in);
    EXPECT_EQ(settings.at("KEY_Version").get<int>(), 380);
    EXPECT_EQ(settings.at("KEY_LensSelectAuto").get<bool>(), false);
}

}  // namespace
}  // namespace camera::testing
