#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/sandbox.h"
#include "tests/desktop/InstallFixture.h"

namespace {

namespace fs = std::filesystem;
using install_test::readFile;

class UninstallTest : public install_test::InstallFixture {
protected:
    void installOk(const fs::path& prefix) {
        const auto r = install(prefix);
        ASSERT_EQ(r.exitCode, 0) << r.out;
    }
};

// The default prefix, ~/.local, with the user's folders where they are by default: the
// application's data folder is then ~/.local/share/TarvoCameraHD, beside the install's files.
TEST_F(UninstallTest, TheDefaultPrefixKeepsTheUsersLibraryAndAPendingMovie) {
    EnvScope noData("XDG_DATA_HOME", std::nullopt), noConfig("XDG_CONFIG_HOME", std::nullopt),
        noCache("XDG_CACHE_HOME", std::nullopt), noPictures("XDG_PICTURES_DIR", std::nullopt);
    const fs::path prefix = dir_.path() / "home" / ".local";
    const sys::Sandbox sandbox = sys::Sandbox::fromEnvironment().value();
    ASSERT_EQ(sandbox.library, dir_.path() / "home/.local/share/TarvoCameraHD/Library");
    const std::vector<std::pair<fs::path, std::string>> userFiles = {
        {sandbox.photoIndex / "index.sqlite", "the photo index"},
        {sandbox.documents / "output_TarvoCam.mov", "a movie waiting for recovery"},
        {sandbox.documents / "temp_Photo2.jpg", "the temporary photo"},
        {sandbox.analytics / "events.jsonl", "{\"name\":\"launch\"}\n"},
        {sandbox.photoLibrary / "IMG_0001.JPG", "a photo"},
    };
    for (const auto& [file, text] : userFiles) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    fs::create_directories(sandbox.preferences);
    std::ofstream(sandbox.preferences / "TarvoCameraHD.json") << "{}";

    installOk(prefix);
    ASSERT_TRUE(fs::exists(prefix / "bin" / "TarvoCameraHD"));
    const fs::path list = prefix / "share" / "TarvoCameraHD-resources" / "installed-files.txt";
    std::vector<std::string> installed;
    {
        std::ifstream in(list);
        for (std::string line; std::getline(in, line);) installed.push_back(line);
    }
    ASSERT_FALSE(installed.empty());
    const auto r = test_support::runProgramCapture({"bash", std::string(TARVO_SOURCE_DIR) + "/scripts/install", "--uninstall"},
                                                   test_support::ErrorOutput::Captured);
    ASSERT_EQ(r.exitCode, 0) << r.out;

    for (const auto& [file, text] : userFiles) {
        EXPECT_EQ(readFile(file), text) << file;
    }
    // It says what went, file by file, and what of the user's stays where.
    for (const std::string& file : installed) {
        EXPECT_NE(r.out.find("Removed: " + file + "\n"), std::string::npos) << file;
    }
    EXPECT_NE(r.out.find("Removed: " + list.string() + "\n"), std::string::npos);
    for (const auto& [what, where] : std::vector<std::pair<std::string, fs::path>>{
             {"photos and movies", sandbox.photoLibrary},
             {"the photo library", sandbox.photoIndex},
             {"settings", sandbox.preferences},
             {"a movie waiting to be saved", sandbox.documents / "output_TarvoCam.mov"},
             {"a photo waiting to be saved", sandbox.documents / "temp_Photo2.jpg"}}) {
        EXPECT_NE(r.out.find("Kept: " + what + ": " + where.string() + "\n"), std::string::npos) << what << "\n" << r.out;
    }
    EXPECT_NE(r.out.find("Removed: the handler of tarvocamerahd: addresses"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(prefix / "bin" / "TarvoCameraHD"));
    EXPECT_FALSE(fs::exists(prefix / "share" / "applications" / "TarvoCameraHD.desktop"));
    EXPECT_FALSE(fs::exists(prefix / "share" / "TarvoCameraHD-resources"));
}

// An install made when the resources and the list lived in share/TarvoCameraHD: a new install
// takes away what that one listed and no longer writes, and the user's files stay.
TEST_F(UninstallTest, AnEarlierLayoutIsClearedWithoutTouchingTheUsersFiles) {
    const fs::path prefix = dir_.path() / "prefix";
    const fs::path folder = prefix / "share" / "TarvoCameraHD";
    fs::create_directories(folder / "resources" / "images");
    fs::create_directories(folder / "Library" / "Photos");
    fs::create_directories(prefix / "bin");
    std::ofstream(folder / "resources" / "images" / "Old@2x.png") << "old";
    std::ofstream(prefix / "bin" / "TarvoCameraHD") << "old program";
    std::ofstream(folder / "Library" / "Photos" / "index.sqlite") << "index";
    std::ofstream(folder / "installed-files.txt") << (folder / "resources" / "images" / "Old@2x.png").string() << "\n"
                                                   << (prefix / "bin" / "TarvoCameraHD").string() << "\n"
                                                   << (folder / "installed-files.txt").string() << "\n";

    installOk(prefix);
    EXPECT_FALSE(fs::exists(folder / "resources")) << "the earlier resources are gone, their folders with them";
    EXPECT_FALSE(fs::exists(folder / "installed-files.txt"));
    EXPECT_TRUE(fs::exists(prefix / "bin" / "TarvoCameraHD"));
    EXPECT_NE(readFile(prefix / "bin" / "TarvoCameraHD"), "old program");
    EXPECT_EQ(readFile(folder / "Library" / "Photos" / "index.sqlite"), "index");

    ASSERT_EQ(uninstall(prefix), 0);
    EXPECT_EQ(readFile(folder / "Library" / "Photos" / "index.sqlite"), "index");
    EXPECT_FALSE(fs::exists(prefix / "bin"));
}

// Only the earlier install there: its uninstall removes what it listed, not the data beside it.
TEST_F(UninstallTest, AnEarlierInstallsUninstallKeepsTheUsersFiles) {
    const fs::path prefix = dir_.path() / "prefix";
    const fs::path folder = prefix / "share" / "TarvoCameraHD";
    fs::create_directories(folder / "resources");
    fs::create_directories(folder / "Documents");
    std::ofstream(folder / "resources" / "en.mo") << "catalogue";
    std::ofstream(folder / "Documents" / "output_TarvoCam.mov") << "movie";
    std::ofstream(folder / "installed-files.txt") << (folder / "resources" / "en.mo").string() << "\n";

    ASSERT_EQ(uninstall(prefix), 0);
    EXPECT_FALSE(fs::exists(folder / "resources"));
    EXPECT_FALSE(fs::exists(folder / "installed-files.txt"));
    EXPECT_EQ(readFile(folder / "Documents" / "output_TarvoCam.mov"), "movie");
}

// The desktop database's cache in the prefix's applications folder: one the install made (in a
// folder it made, or found empty) goes with the uninstall, however often it was installed, and the
// folder only when the install made it; a cache that was there before, beside another program's
// entry, stays, refreshed without ours.
TEST_F(UninstallTest, TheDesktopCacheGoesOnlyWhenTheInstallMadeIt) {
    struct Case {
        const char* name;
        bool folderBefore;    // share/applications exists before the install
        bool otherEntry;      // with another program's entry and its cache
        int installs;
    };
    const Case cases[] = {
        {"an empty prefix", false, false, 1},
        {"an empty applications folder", true, false, 1},
        {"an empty prefix installed twice", false, false, 2},
        {"another program's entry and cache", true, true, 1},
        {"another program's entry and cache, installed twice", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir prefixes("tarvo-prefixes");
        const fs::path prefix = prefixes.path() / "prefix";
        const fs::path applications = prefix / "share" / "applications";
        const fs::path cache = applications / "mimeinfo.cache";
        if (c.folderBefore) fs::create_directories(applications);
        if (c.otherEntry) {
            std::ofstream(applications / "someone-else.desktop")
                << "[Desktop Entry]\nType=Application\nName=Someone\nExec=someone-else %u\nMimeType=x-scheme-handler/someone;\n";
            ASSERT_EQ(test_support::runProgram({"update-desktop-database", "-q", applications.string()}), 0);
            ASSERT_TRUE(fs::exists(cache));
        }
        for (int i = 0; i < c.installs; ++i) installOk(prefix);
        ASSERT_NE(readFile(cache).find("x-scheme-handler/tarvocamerahd=TarvoCameraHD.desktop"), std::string::npos);

        const auto r = uninstallSaying(prefix);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out.find("Removed: " + cache.string() + "\n") != std::string::npos, !c.otherEntry) << r.out;
        EXPECT_EQ(fs::exists(cache), c.otherEntry);
        EXPECT_EQ(fs::exists(applications), c.folderBefore);
        if (c.otherEntry) {
            const std::string refreshed = readFile(cache);
            EXPECT_NE(refreshed.find("x-scheme-handler/someone=someone-else.desktop"), std::string::npos) << refreshed;
            EXPECT_EQ(refreshed.find("tarvocamerahd"), std::string::npos) << refreshed;
        }
    }
}

// The lines of a text that are not empty (xdg-mime adds blank lines of its own), each ending in "\n".
std::string withoutBlankLines(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) kept += line + "\n";
    }
    return kept;
}

// Every folder and file below a prefix, relative to it.
std::set<fs::path> contents(const fs::path& prefix) {
    std::set<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) found.insert(fs::relative(entry.path(), prefix));
    return found;
}

// Folders that were there before the install stay, empty or not (an empty ~/.local/bin decides
// whether ~/.profile puts it on PATH); those the install made go once empty, however often it
// was installed, and one the person put a file in stays with it.
TEST_F(UninstallTest, OnlyTheFoldersTheInstallMadeGo) {
    struct Case {
        const char* name;
        std::vector<const char*> before;  // empty folders below the prefix before the install
        int installs;
        const char* personsFile;          // put below the prefix after the install, or null
    };
    const Case cases[] = {
        {"an empty prefix", {}, 1, nullptr},
        {"an empty bin and icon folder", {"bin", "share/icons/hicolor/48x48/apps"}, 1, nullptr},
        {"empty folders, installed twice", {"bin", "share/icons/hicolor/48x48/apps", "share/applications"}, 2, nullptr},
        {"the person's file in a folder the install made", {"share"}, 1, "share/icons/hicolor/64x64/apps/own.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir prefixes("tarvo-prefixes");
        const fs::path prefix = prefixes.path() / "prefix";
        fs::create_directories(prefix);
        for (const char* folder : c.before) fs::create_directories(prefix / folder);
        const std::set<fs::path> before = contents(prefix);
        for (int i = 0; i < c.installs; ++i) installOk(prefix);
        ASSERT_TRUE(fs::exists(prefix / "share/icons/hicolor/48x48/apps/TarvoCameraHD.png"));
        std::set<fs::path> expected = before;
        if (c.personsFile) {
            std::ofstream(prefix / c.personsFile) << "the person's";
            for (fs::path p = c.personsFile; !p.empty(); p = p.parent_path()) expected.insert(p);
        }
        const auto r = uninstallSaying(prefix);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(contents(prefix), expected);
    }
}

// The user's mimeapps.list: one the install created goes with the uninstall once it holds nothing
// but its section header, and stays holding what the person added to it; one that was there
// before stays, whatever is left in it.
TEST_F(UninstallTest, AMimeappsListGoesOnlyWhenTheInstallMadeItAndNothingElseIsInIt) {
    struct Case {
        const char* name;
        const char* before;  // the list before the install, or null for none
        const char* added;   // what the person adds after the install, or null
        int installs;
        const char* left;    // the list after the uninstall, or null for none
        bool configThere = true;  // the config folder was there before the install
    };
    const Case cases[] = {
        {"made by the install", nullptr, nullptr, 1, nullptr},
        {"made by the install, installed twice", nullptr, nullptr, 2, nullptr},
        {"made by the install with its config folder", nullptr, nullptr, 1, nullptr, false},
        {"made by the install with its config folder, the person added an entry", nullptr,
         "[Added Associations]\nimage/png=viewer.desktop;\n", 1,
         "[Default Applications]\n[Added Associations]\nimage/png=viewer.desktop;\n", false},
        {"made by the install, the person added an entry", nullptr, "[Added Associations]\nimage/png=viewer.desktop;\n", 1,
         "[Default Applications]\n[Added Associations]\nimage/png=viewer.desktop;\n"},
        {"there before with only its header", "[Default Applications]\n", nullptr, 1, "[Default Applications]\n"},
        {"there before, empty", "", nullptr, 1, "[Default Applications]\n"},
        {"there before with an entry", "[Default Applications]\nimage/png=viewer.desktop\n", nullptr, 1,
         "[Default Applications]\nimage/png=viewer.desktop\n"},
    };
    const fs::path list = dir_.path() / "config" / "mimeapps.list";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(list.parent_path());
        if (c.configThere) fs::create_directory(list.parent_path());
        if (c.before) std::ofstream(list) << c.before;
        TempDir prefixes("tarvo-prefixes");
        for (int i = 0; i < c.installs; ++i) installOk(prefixes.path() / "prefix");
        ASSERT_TRUE(schemeDefaultSet());
        if (c.added) std::ofstream(list, std::ios::app) << c.added;
        const auto r = uninstallSaying(prefixes.path() / "prefix");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(fs::exists(list), c.left != nullptr);
        EXPECT_EQ(fs::exists(list.parent_path()), c.configThere || c.left != nullptr) << "the config folder";
        if (c.left) {
            EXPECT_EQ(withoutBlankLines(readFile(list)), c.left);
        }
        EXPECT_EQ(r.out.find("Removed: " + list.string() + "\n") == std::string::npos, c.left != nullptr) << r.out;
    }
}

// Two prefixes install the same entry name. The scheme's default names only that: it leads to
// whichever entry the desktop finds first, and uninstalling one prefix drops it only when that
// entry was the one going (or none is found at all).
TEST_F(UninstallTest, TheSchemeDefaultGoesOnlyWhenItLedToTheUninstalledPrefix) {
    struct Case {
        const char* name;
        std::vector<const char*> searched;  // of "a" and "b", in the desktop's order
        bool kept;
    };
    const Case cases[] = {
        {"only the other prefix searched", {"b"}, true},
        {"the other prefix first", {"b", "a"}, true},
        {"the uninstalled prefix first", {"a", "b"}, false},
        {"only the uninstalled prefix searched", {"a"}, false},
        {"neither searched", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir prefixes("tarvo-prefixes");
        std::string dataDirs;
        for (const char* p : c.searched) dataDirs += (dataDirs.empty() ? "" : ":") + (prefixes.path() / p / "share").string();
        EnvScope searched("XDG_DATA_DIRS", dataDirs.empty() ? (dir_.path() / "system").string() : dataDirs);
        installOk(prefixes.path() / "a");
        installOk(prefixes.path() / "b");
        ASSERT_TRUE(schemeDefaultSet());
        const auto r = uninstallSaying(prefixes.path() / "a");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(schemeDefaultSet(), c.kept);
        const std::string other = fs::canonical(prefixes.path() / "b" / "share" / "applications" / "TarvoCameraHD.desktop");
        EXPECT_EQ(r.out.find("Kept: the handler of tarvocamerahd: addresses, which leads to " + other + "\n") != std::string::npos,
                  c.kept)
            << r.out;
        EXPECT_EQ(r.out.find("Removed: the handler of tarvocamerahd: addresses") != std::string::npos, !c.kept) << r.out;
        EXPECT_TRUE(fs::exists(prefixes.path() / "b" / "share" / "applications" / "TarvoCameraHD.desktop"));
    }
}

}  // namespace
