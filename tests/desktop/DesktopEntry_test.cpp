#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shared/Localization.h"
#include "platform/ui/renderer.h"
#include "tests/support/env_scope.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// group -> key -> value of a desktop entry.
std::map<std::string, std::map<std::string, std::string>> readEntry(const fs::path& file) {
    std::map<std::string, std::map<std::string, std::string>> groups;
    std::ifstream in(file);
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            group = line.substr(1, line.size() - 2);
        } else if (auto eq = line.find('='); eq != std::string::npos) {
            groups[group][line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return groups;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An install into a prefix with a space in its name, the user's folders redirected below the
// same temporary folder so that no real desktop settings are touched.
class InstallTest : public ::testing::Test {
protected:
    InstallTest()
        : prefix_(dir_.path() / "my prefix"), home_("HOME", (dir_.path() / "home").string()),
          config_("XDG_CONFIG_HOME", (dir_.path() / "config").string()),
          data_("XDG_DATA_HOME", (dir_.path() / "data").string()) {
        fs::create_directories(dir_.path() / "config");
    }

    // The install's errors reach the test's output.
    int install() { return test_support::runProgramCapture({"cmake", "--install", TARVO_BINARY_DIR, "--prefix", prefix_.string()}).exitCode; }
    int uninstall() {
        return test_support::runProgramCapture(
                   {"cmake", "-DPREFIX=" + prefix_.string(), "-P", std::string(TARVO_SOURCE_DIR) + "/cmake/Uninstall.cmake"}, true)
            .exitCode;
    }
    fs::path entryFile() const { return prefix_ / "share" / "applications" / "TarvoCameraHD.desktop"; }

    TempDir dir_;
    fs::path prefix_;
    EnvScope home_, config_, data_;
};

TEST_F(InstallTest, TheEntryValidatesAndCarriesTheSchemeAndTheThreeQuickActions) {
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
    EXPECT_EQ(main["Actions"], "photo;video;selfie;") << "the quick actions' order";

    // Titles as the installed catalogues have them.
    ASSERT_TRUE(app::setLanguage("ja", prefix_ / "share" / "TarvoCameraHD" / "resources"));
    struct Action {
        const char* id;
        const char* item;
        const char* titleKey;
        const char* english;
    };
    for (const Action& a : {Action{"photo", "ITEM_3", "3DMenu_Photo", "Photo"}, Action{"video", "ITEM_2", "3DMenu_Video", "Video"},
                            Action{"selfie", "ITEM_1", "3DMenu_Selfie", "Selfie"}}) {
        SCOPED_TRACE(a.id);
        auto& group = entry[std::string("Desktop Action ") + a.id];
        EXPECT_EQ(group["Exec"], exec + " --quick-action " + a.item);
        EXPECT_EQ(group["Name"], a.english);
        EXPECT_EQ(group["Name[ja]"], app::localized(a.titleKey));
        EXPECT_NE(group["Name[ja]"], a.english);
    }
    app::setLanguage("en", prefix_ / "share" / "TarvoCameraHD" / "resources");

    // The scheme's default handler, in the (redirected) user's list.
    EXPECT_NE(readFile(dir_.path() / "config" / "mimeapps.list").find("x-scheme-handler/tarvocamerahd=TarvoCameraHD.desktop"),
              std::string::npos);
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
    // The desktop database's cache stays, rebuilt without the entry.
    EXPECT_EQ(left, (std::vector<std::string>{"bin/someone-else", "share/applications/mimeinfo.cache"}));
    EXPECT_EQ(readFile(prefix_ / "share/applications/mimeinfo.cache").find("tarvocamerahd"), std::string::npos);
    EXPECT_EQ(readFile(dir_.path() / "config" / "mimeapps.list").find("tarvocamerahd"), std::string::npos);
    EXPECT_NE(uninstall(), 0) << "a second uninstall finds nothing to remove";
}

}  // namespace
