// The built program meeting a home it cannot fully use: it says what stands in its way, naming the
// file or folder, and goes on or ends; it never waits for ever.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/env_scope.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string errors;
};

class StartupMessages : public ::testing::Test {
protected:
    Outcome start(const std::string& script = "quit\n") {
        std::ofstream(script_) << script;
        const std::filesystem::path errors = dir_.path() / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Outcome outcome;
        outcome.exitCode = test_support::detail::waitForExit(test_support::detail::spawn(
            {test_support::tarvoProgram().string(), "--headless", "--home", home_.string(), "--script", script_.string()},
            &actions));
        posix_spawn_file_actions_destroy(&actions);
        std::ifstream in(errors);
        outcome.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return outcome;
    }

    TempDir dir_;
    std::filesystem::path home_ = dir_.path() / "home";
    std::filesystem::path preferences_ = home_ / "Library" / "Preferences";
    std::filesystem::path script_ = dir_.path() / "quit.script";
    EnvScope noDisplay_{"DISPLAY", std::nullopt};
    EnvScope noWayland_{"WAYLAND_DISPLAY", std::nullopt};
};

// Another process keeps the settings locked (this test, through its own descriptor): the start
// goes on without saving settings and says which file is held.
TEST_F(StartupMessages, HeldSettingsLockIsNamedAndTheStartGoesOn) {
    std::filesystem::create_directories(preferences_);
    std::ofstream(preferences_ / "TarvoCameraHD.json") << R"({"KEY_AppStartCnt": 4})";
    const std::filesystem::path lockFile = preferences_ / "TarvoCameraHD.json.lock";
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    const Outcome outcome = start();
    ::close(fd);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_NE(outcome.errors.find(lockFile.string() + " is held by another process"), std::string::npos)
        << outcome.errors;
    std::ifstream in(preferences_ / "TarvoCameraHD.json");
    EXPECT_EQ(nlohmann::json::parse(in), (nlohmann::json{{"KEY_AppStartCnt", 4}})) << "nothing was written";
}

// Another process keeps the strip launcher's shared file locked: the first read of the launch mode
// waits for it and says so, once in the run however often the application becomes active again.
TEST_F(StartupMessages, HeldLaunchModeLockIsNamedOnceForTheWholeRun) {
    std::filesystem::create_directories(preferences_);
    const std::filesystem::path lockFile = preferences_ / "group.tarvocamerahd.json.lock";
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    const Outcome outcome = start("app resign\napp active\napp resign\napp active\nquit\n");
    ::close(fd);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    const std::string said = lockFile.string() + " is held by another process";
    const auto first = outcome.errors.find(said);
    EXPECT_NE(first, std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find(said, first + 1), std::string::npos) << outcome.errors;
}

// A settings file or a launch-mode file that does not parse is kept aside for a look, and the
// start says where, once, however often the file is read again in the run.
TEST_F(StartupMessages, ADamagedFileSetAsideIsNamedOnce) {
    struct Case {
        const char* file;
        const char* what;
    };
    for (const Case& c : {Case{"TarvoCameraHD.json", "the settings"}, Case{"group.tarvocamerahd.json", "the launch mode"}}) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(preferences_);
        std::ofstream(preferences_ / c.file) << "{\"mode\": \"pho";

        const Outcome outcome = start("app resign\napp active\napp resign\napp active\nquit\n");
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        std::vector<std::filesystem::path> kept;
        for (const auto& entry : std::filesystem::directory_iterator(preferences_)) {
            if (entry.path().filename().string().rfind(std::string(c.file) + ".corrupt-", 0) == 0) kept.push_back(entry.path());
        }
        ASSERT_EQ(kept.size(), 1u) << outcome.errors;
        const std::string said = std::string(c.what) + " in " + (preferences_ / c.file).string() +
                                 " could not be read; the file was kept as " + kept[0].string();
        const auto first = outcome.errors.find(said);
        EXPECT_NE(first, std::string::npos) << outcome.errors;
        EXPECT_EQ(outcome.errors.find("could not be read", first + said.size()), std::string::npos) << outcome.errors;
    }
}

TEST_F(StartupMessages, FolderThatCannotBeMadeIsNamed) {
    std::filesystem::create_directories(home_);
    std::ofstream(home_ / "Library") << "a file where a folder goes";
    const Outcome outcome = start();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errors.find("cannot create the application's folder " + (home_ / "Library").string() + ": "),
              std::string::npos)
        << outcome.errors;
}

}  // namespace
