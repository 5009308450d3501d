#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/camera/screen/CameraSeams.h"
#include "app/shared/Localization.h"
#include "platform/system/resource_dir.h"
#include "platform/ui/renderer.h"
#include "tests/desktop/InstallFixture.h"

namespace {

namespace fs = std::filesystem;
using install_test::readEntry;
using install_test::readFile;

// An install into a prefix with a space in its name.
class InstallTest : public install_test::InstallFixture {
protected:
    InstallTest() : prefix_(dir_.path() / "my prefix") {}

    // The install's errors reach the test's output.
    int install() {
        const auto r = InstallFixture::install(prefix_);
        if (r.exitCode != 0) ADD_FAILURE() << r.out;
        return r.exitCode;
    }
    int uninstall() { return InstallFixture::uninstall(prefix_); }
    fs::path entryFile(const std::string& program = "TarvoCameraHD") const {
        return prefix_ / "share" / "applications" / (program + ".desktop");
    }

    fs::path prefix_;
};

// The actions: the three quick actions, then the permissions page of the system settings, which
// the program opens when it is given the settings address.
TEST_F(InstallTest, TheEntryValidatesAndCarriesTheSchemeTheThreeQuickActionsAndThePermissionsPage) {
    ASSERT_EQ(install(), 0);
    ASSERT_TRUE(fs::exists(entryFile()));
    EXPECT_EQ(test_support::runProgram({"desktop-file-validate", entryFile().string()}), 0);

    auto entry = readEntry(entryFile());
    const std::string program = (prefix_ / "bin" / "TarvoCameraHD").string();
    const std::string exec = "\"" + program + "\"";
    auto& main = entry["Desktop Entry"];
    EXPECT_EQ(main["MimeType"], "x-scheme-handler/tarvocamerahd;");
    EXPECT_EQ(main["Exec"], exec + " %u") << "the URL arrives as the argument";
    EXPECT_EQ(main["Icon"], "TarvoCameraHD");
    EXPECT_EQ(main["Actions"], "photo;video;selfie;permissions;") << "the actions' order";

    // Titles as the installed catalogues have them.
    const fs::path resources = prefix_ / "share" / sys::kInstalledResourceFolder;
    ASSERT_TRUE(app::setLanguage("ja", resources));
    struct Action {
        const char* id;
        const char* arguments;
        const char* titleKey;
        const char* english;
    };
    for (const Action& a : {Action{"photo", "--quick-action ITEM_3", "3DMenu_Photo", "Photo"},
                            Action{"video", "--quick-action ITEM_2", "3DMenu_Video", "Video"},
                            Action{"selfie", "--quick-action ITEM_1", "3DMenu_Selfie", "Selfie"},
                            Action{"permissions", camera::kOpenSettingsURL, "SystemSettings_Permissions", "Permissions"}}) {
        SCOPED_TRACE(a.id);
        auto& group = entry[std::string("Desktop Action ") + a.id];
        EXPECT_EQ(group["Exec"], exec + " " + a.arguments);
        EXPECT_EQ(group["Name"], a.english);
        EXPECT_EQ(group["Name[ja]"], app::localized(a.titleKey));
        EXPECT_NE(group["Name[ja]"], a.english);
    }
    app::setLanguage("en", resources);

    // The scheme's default handler, in the (redirected) user's list.
    EXPECT_TRUE(schemeDefaultSet());
}

// The launchers have entries of their own: valid, each with its own icon at every size, starting
// the installed program with no arguments, neither claiming the scheme.
TEST_F(InstallTest, EachLauncherHasAValidEntryWithItsOwnIcon) {
    ASSERT_EQ(install(), 0);
    for (const char* program : {"TarvoCamHDW", "LockglanceExtension"}) {
        SCOPED_TRACE(program);
        ASSERT_TRUE(fs::exists(entryFile(program)));
        const auto validation = test_support::runProgramCapture({"desktop-file-validate", entryFile(program).string()},
                                                                test_support::ErrorOutput::Captured);
        EXPECT_EQ(validation.exitCode, 0);
        EXPECT_EQ(validation.out, "") << "no warnings or hints either";
        auto entry = readEntry(entryFile(program))["Desktop Entry"];
        const fs::path installed = prefix_ / "bin" / program;
        EXPECT_EQ(entry["Exec"], "\"" + installed.string() + "\"");
        EXPECT_EQ(entry["TryExec"], installed.string());
        EXPECT_EQ(entry["Icon"], program);
        EXPECT_EQ(entry["StartupWMClass"], program) << "the window's class is the program's name";
        EXPECT_EQ(entry.count("MimeType"), 0u);
        EXPECT_NE(entry["Name"], readEntry(entryFile())["Desktop Entry"]["Name"]) << "told apart from the application in a menu";
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            const media::Image icon = ui::readPng((prefix_ / "share/icons/hicolor" / folder / "apps" / (std::string(program) + ".png")).string());
            EXPECT_EQ(icon.width(), size) << folder;
        }
    }
    // The strip is a small utility window, not a second camera application.
    EXPECT_EQ(readEntry(entryFile("TarvoCamHDW"))["Desktop Entry"]["Categories"], "Utility;");
}

TEST_F(InstallTest, InstalledProgramsFindTheirResourcesAndIconsComeAtTheUsualSizes) {
    ASSERT_EQ(install(), 0);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const media::Image icon = ui::readPng((prefix_ / "share/icons/hicolor" / folder / "apps/TarvoCameraHD.png").string());
        EXPECT_EQ(icon.width(), size) << folder;
        EXPECT_EQ(icon.height(), size) << folder;
    }
    // Run from the prefix with no hint where the resources are: the Japanese display name needs
    // the installed catalogue.
    EnvScope noHint("TARVO_RESOURCE_DIR", std::nullopt);
    const auto timeline = test_support::runProgramCapture({(prefix_ / "bin" / "LockglanceExtension").string(), "--timeline", "--lang", "ja"});
    EXPECT_EQ(timeline.exitCode, 0);
    EXPECT_NE(timeline.out.find("\"policy\": \"atEnd\""), std::string::npos);
    const fs::path picture = dir_.path() / "lock.png";
    EXPECT_EQ(test_support::runProgram({(prefix_ / "bin" / "LockglanceExtension").string(), "--render", picture.string()}), 0);
    EXPECT_EQ(ui::readPng(picture.string()).width(), 60) << "LockImage came from the installed pictures";
}

TEST_F(InstallTest, UninstallRemovesWhatTheInstallPutThereAndTheSchemeDefault) {
    fs::create_directories(prefix_ / "bin");
    std::ofstream(prefix_ / "bin" / "someone-else") << "kept";
    ASSERT_EQ(install(), 0);
    ASSERT_EQ(uninstall(), 0);
    EXPECT_TRUE(fs::exists(prefix_ / "bin" / "someone-else"));
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(prefix_)) {
        if (e.is_regular_file()) left.push_back(fs::relative(e.path(), prefix_).string());
    }
    std::sort(left.begin(), left.end());
    // The desktop database's cache the install made goes too, with the folders it leaves empty.
    EXPECT_EQ(left, (std::vector<std::string>{"bin/someone-else"}));
    EXPECT_FALSE(fs::exists(prefix_ / "share"));
    EXPECT_EQ(readFile(dir_.path() / "config" / "mimeapps.list").find("tarvocamerahd"), std::string::npos);
    EXPECT_NE(uninstall(), 0) << "a second uninstall finds nothing to remove";
}

}  // namespace
