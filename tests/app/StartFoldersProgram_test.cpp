// The built program's start and the folders it is given: what it cleans, what it does without a
// home, and with a temporary folder that cannot be made.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/sandbox.h"
#include "tests/support/env_scope.h"
#include "tests/support/other_user.h"
#include "tests/support/read_all.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_environment.h"

namespace {

namespace fs = std::filesystem;

using test_support::readAll;

std::vector<fs::path> everythingIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) found.push_back(entry.path());
    return found;
}

fs::path stripLauncher() { return fs::path(TARVO_BINARY_DIR) / "TarvoCamHDW"; }

// With --home DIR, DIR/Documents is the person's folder and the other folders may hold files of
// theirs: a start deletes only what a kill left of the application's own writes (of the temporary
// photo), and nothing that merely looks like a temporary file.
TEST(AStartsCleaning, TakesOnlyTheLeftoversOfTheApplicationsOwnWrites) {
    struct Planted {
        const char* folder;
        const char* name;
        bool leftover;
    };
    const Planted planted[] = {
        {"Documents", ".notes.backup", false},
        {"Documents", "thesis.tmp-final1", false},
        {"Documents", "report.tmp-ABC123", false},
        {"Documents", ".photo.jpg.Ab12Cd", false},
        {"Documents", ".temp_Photo2.jpg.Ab12Cd", true},
        {"Documents", "temp_Photo2.jpg.tmp-x9Y8z7", true},
        {"Library/Preferences", "notes.tmp-a1b2c3", false},
        {"Library/Preferences", ".notes.backup", false},
        {"tmp", ".photo.jpg.Ab12Cd", false},
        {"tmp", "notes.txt.tmp-a1b2c3", false},
    };
    TempDir dir;
    const fs::path home = dir.path() / "home";
    for (const Planted& p : planted) {
        fs::create_directories(home / p.folder);
        std::ofstream(home / p.folder / p.name) << "the person's " << p.name;
    }
    fs::permissions(home / "tmp", fs::perms::owner_all);
    const fs::path script = dir.path() / "quit.script";
    std::ofstream(script) << "quit\n";
    EnvScope noDisplay{"DISPLAY", std::nullopt};
    EnvScope noWayland{"WAYLAND_DISPLAY", std::nullopt};
    const test_support::RunResult run = test_support::runProgramCapture(
        {test_support::tarvoProgram().string(), "--headless", "--home", home.string(), "--script", script.string()},
        test_support::ErrorOutput::Captured);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    for (const Planted& p : planted) {
        const fs::path file = home / p.folder / p.name;
        if (p.leftover) {
            EXPECT_FALSE(fs::exists(file)) << file;
        } else {
            EXPECT_EQ(readAll(file), std::string("the person's ") + p.name) << file;
        }
    }
}

// A user with no HOME and no password entry: the application and the strip launcher say so and end
// with an error, and nothing is written to the shared temporary folder that used to stand in for the
// home. With --home the application runs, below that folder alone.
TEST(AStartWithoutAHome, SaysSoAndWritesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting as a user without a password entry needs root";
    const std::optional<uid_t> uid = test_support::unknownUid();
    if (!uid) GTEST_SKIP() << "no free uid";
    const std::string id = std::to_string(*uid);
    TempDir dir;
    const fs::path shared = test_support::sharedTemporaryFolder(dir.path());
    const fs::path chosen = dir.path() / "chosen";
    fs::create_directory(chosen);
    ASSERT_EQ(::chown(chosen.c_str(), *uid, *uid), 0);
    const fs::path script = dir.path() / "tap.script";
    std::ofstream(script) << "tap-view photobtn\nquit\n";
    const fs::path quit = dir.path() / "quit.script";
    std::ofstream(quit) << "quit\n";
    ::chmod(script.c_str(), 0644);
    ::chmod(quit.c_str(), 0644);
    const UserEnvironment user(dir.path() / "unused", shared);
    const EnvScope noHome{"HOME", std::nullopt};

    struct Case {
        const char* label;
        std::vector<std::string> args;
        int exitCode;
        std::string said;
    };
    const Case cases[] = {
        {"the application", {test_support::tarvoProgram().string(), "--headless", "--script", quit.string()}, 1,
         "TarvoCameraHD: this user has no home folder: HOME is not set and the password database has no entry for uid " + id +
             "; start it with --home DIR"},
        {"the strip launcher", {stripLauncher().string(), "--headless", "--script", script.string()}, 1,
         "TarvoCamHDW: this user has no home folder: HOME is not set and the password database has no entry for uid " + id +
             "; start it with --home DIR"},
        {"the application given a home",
         {test_support::tarvoProgram().string(), "--headless", "--home", chosen.string(), "--script", quit.string()}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const test_support::RunResult run =
            test_support::runProgramCapture(test_support::asUser(*uid, c.args), test_support::ErrorOutput::Captured);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_EQ(everythingIn(shared), std::vector<fs::path>{}) << "written to the shared temporary folder";
    }
    EXPECT_TRUE(fs::is_directory(chosen / "Documents"));
}

// A home that cannot hold the application's folders: a file, a folder this user cannot write, or
// one where only the temporary folder is missing and neither it nor its stand-in can be made. The
// start says only that, naming the folder, and ends with 1; no stand-in is spoken of as in use. As
// root the start runs as a user the password database does not know, else the folders are closed.
TEST(AStartOnAHomeItCannotUse, SaysOnlyWhatStandsInItsWay) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    std::vector<std::string> asUser;
    std::function<void(const fs::path&)> closeToUser = [](const fs::path& folder) { ::chmod(folder.c_str(), 0555); };
    if (::geteuid() == 0) {
        const std::optional<uid_t> uid = test_support::unknownUid();
        if (!uid) GTEST_SKIP() << "no free uid";
        asUser = test_support::asUser(*uid);
        closeToUser = [](const fs::path&) {};
    }
    const fs::path script = dir.path() / "quit.script";
    std::ofstream(script) << "quit\n";
    ::chmod(script.c_str(), 0644);

    const fs::path file = dir.path() / "afile";
    std::ofstream(file) << "a file";
    const fs::path closed = dir.path() / "closed";
    fs::create_directory(closed);
    closeToUser(closed);
    const fs::path withoutTmp = dir.path() / "without-tmp";
    const sys::Sandbox made = sys::Sandbox::underHome(withoutTmp);
    for (const fs::path& folder : {made.documents, made.caches, made.preferences, made.photoLibrary, made.photoIndex, made.analytics}) {
        fs::create_directories(folder);
    }
    closeToUser(withoutTmp);
    closeToUser(made.caches);

    struct Case {
        const char* label;
        fs::path home;
        std::string said;
    };
    const Case cases[] = {
        {"a file", file, (file / "Documents").string() + ": Not a directory"},
        {"a folder the user cannot write", closed, (closed / "Documents").string() + ": Permission denied"},
        {"no temporary folder, and none can be made", withoutTmp,
         made.tmpStandIn().string() + ": Permission denied (in place of " + made.tmp.string() + ": Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args = asUser;
        args.insert(args.end(), {test_support::tarvoProgram().string(), "--headless", "--home", c.home.string(), "--script",
                                 script.string()});
        const test_support::RunResult run = test_support::runProgramCapture(args, test_support::ErrorOutput::Captured);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "TarvoCameraHD: cannot create the application's folder " + c.said + "\n");
    }
    for (const fs::path& folder : {closed, withoutTmp, made.caches}) ::chmod(folder.c_str(), 0755);
}

// How the file system of the temporary folder refuses a new folder.
struct Refusing {
    const char* label;
    const char* options;  // of the tmpfs mounted there
    const char* reason;
};

// The temporary folder cannot be made (its file system has no inode left, or is read-only): the
// start uses the stand-in in the user's cache folder, says so once, and the camera takes a photo.
TEST(AStartWhoseTemporaryFolderCannotBeMade, UsesTheStandInAndTheCameraWorks) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a full file system needs root";
    if (test_support::runProgramCapture({"unshare", "--mount", "true"}, true).exitCode != 0) {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    const Refusing cases[] = {
        {"no inode left", "size=64k,nr_inodes=1", "No space left on device"},
        {"read-only", "ro,size=64k", "Read-only file system"},
    };
    for (const Refusing& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path full = dir.path() / "tmp";
        fs::create_directory(full);
        const fs::path home = dir.path() / "home";
        fs::create_directories(home / ".config" / "TarvoCameraHD");
        std::ofstream(home / ".config" / "TarvoCameraHD" / "TarvoCameraHD.json") << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})";
        const fs::path script = dir.path() / "photo.script";
        std::ofstream(script) << "permission camera grant\npermission photos grant\nwait 2\ntap-view uiButtonRec\nwait 2\nquit\n";
        const UserEnvironment user(home, full);
        // The tmpfs lives in a mount namespace of the run's own and goes with it.
        const test_support::RunResult run = test_support::runProgramCapture(
            {"unshare", "--mount", "--", "sh", "-c", "mount -t tmpfs -o \"$1\" tarvo-full \"$2\" || exit 77; shift 2; exec \"$@\"",
             "sh", c.options, full.string(), test_support::tarvoProgram().string(), "--headless", "--lang", "en", "--script",
             script.string()},
            test_support::ErrorOutput::Captured);
        if (run.exitCode == 77) GTEST_SKIP() << "no tmpfs can be mounted here: " << run.out;
        EXPECT_EQ(run.exitCode, 0) << run.out;
        const fs::path tmp = full / ("TarvoCameraHD-" + std::to_string(::getuid()));
        const std::string said = "TarvoCameraHD: not using the temporary folder: " + tmp.string() + ": " + c.reason + "; using " +
                                 (home / ".cache" / "TarvoCameraHD").string() + "/tmp-";
        const std::size_t at = run.out.find(said);
        ASSERT_NE(at, std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("not using", at + said.size()), std::string::npos) << "said once\n" << run.out;
        const fs::path photo = home / "Pictures" / "TarvoCameraHD" / "IMG_0001.JPG";
        ASSERT_TRUE(fs::exists(photo)) << run.out;
        EXPECT_EQ(test_support::runProgramCapture({"exiftool", "-s3", "-FileType", photo.string()}, true).out, "JPEG\n");
    }
}

}  // namespace
