// The built program on a home whose settings folder cannot be written: the settings still change
// for the run, and standard error names the file once, however many settings the run changes; a
// window start still holds the home.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/occurrences.h"
#include "tests/support/other_user.h"
#include "tests/support/read_all.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_environment.h"

namespace {

namespace fs = std::filesystem;

using test_support::occurrences;

TEST(AHomeWhoseSettingsCannotBeWritten, SaysSoOnceAndTheSettingsHoldForTheRun) {
    struct Case {
        const char* label;
        bool anotherOwner;  // the folder is root's, mode 555, and the program runs as another user
    };
    for (const Case& c : {Case{"the settings' lock cannot be made", false}, Case{"another owner's folder, mode 555", true}}) {
        SCOPED_TRACE(c.label);
        std::optional<uid_t> user;
        if (c.anotherOwner) {
            if (::geteuid() != 0) {
                std::printf("skipped: %s needs root\n", c.label);
                continue;
            }
            user = test_support::unknownUid(54421);
            ASSERT_TRUE(user) << "no free uid";
        }
        TempDir dir;
        const fs::path shared = test_support::sharedTemporaryFolder(dir.path());
        const fs::path home = dir.path() / "home";
        const fs::path prefs = home / "Library" / "Preferences";
        fs::create_directories(prefs);
        std::ofstream(prefs / "TarvoCameraHD.json") << R"({"KEY_Tutorial1": false, "KEY_Version": 380})";
        const fs::path script = dir.path() / "grid.script";
        // The start counts itself, the photo mode is remembered, and the grid is switched on.
        std::ofstream(script) << "permission camera grant\npermission photos grant\nwait 2\ntap-view uiButtonSetting\nwait 1\n"
                                 "tap-view swGridDisp\ntap-view actBtnBack\nwait 2\nquit\n";
        ::chmod(script.c_str(), 0644);
        std::vector<std::string> args{test_support::tarvoProgram().string(), "--headless", "--lang", "en", "--home",
                                      home.string(), "--script", script.string(), "--print-tree"};
        if (user) {
            for (const fs::path& p : {home, home / "Library"}) ASSERT_EQ(::chown(p.c_str(), *user, *user), 0) << p;
            ::chmod(prefs.c_str(), 0555);
            args = test_support::asUser(*user, args);
        } else {
            fs::create_directory(prefs / "TarvoCameraHD.json.lock");
        }
        const UserEnvironment environment(home, shared);
        const test_support::RunResult run = test_support::runProgramCapture(args, test_support::ErrorOutput::Captured);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const std::string said = "TarvoCameraHD: the settings cannot be written to " + (prefs / "TarvoCameraHD.json").string() +
                                 "; changes to them hold only until the program ends\n";
        EXPECT_EQ(occurrences(run.out, said), 1u) << run.out;
        EXPECT_EQ(occurrences(run.out, "settings cannot be written"), 1u) << run.out;
        EXPECT_NE(run.out.find("\"uiGridView\""), std::string::npos) << "the grid switched on shows\n" << run.out;
        EXPECT_EQ(test_support::readAll(prefs / "TarvoCameraHD.json"), R"({"KEY_Tutorial1": false, "KEY_Version": 380})")
            << "nothing reached the file";
        if (!user) continue;
        // A window start holds the home too: where the settings folder cannot hold the home's
        // instance folder, the cache folder does.
        const fs::path quit = dir.path() / "quit.script";
        std::ofstream(quit) << "quit\n";
        ::chmod(quit.c_str(), 0644);
        const test_support::RunResult window = test_support::runProgramCapture(
            test_support::asUser(*user, {test_support::tarvoProgram().string(), "--home", home.string(), "--script", quit.string()}),
            test_support::ErrorOutput::Captured);
        EXPECT_EQ(window.exitCode, 0) << window.out;
        EXPECT_TRUE(fs::exists(home / "Library" / "Caches" / "instance" / "lock")) << window.out;
    }
}

}  // namespace
