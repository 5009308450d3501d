// The built program, run headless: permission answers the home cannot keep, and a permissions file
// that cannot be read, are said on standard error, once, instead of being lost without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/system/permission_store.h"
#include "tests/support/occurrences.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using test_support::occurrences;

TEST(PermissionAnswersProgramTest, WhatCannotBeKeptOrReadIsSaidOnce) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& prefs)> damage;
        const char* said;
    };
    const Case cases[] = {
        // Nothing can be written while the store's lock cannot be taken.
        {"unwritable", [](const fs::path& prefs) { fs::create_directories(prefs / "TarvoCameraHD.permissions.json.lock"); },
         "permission answers cannot be kept"},
        {"damaged", [](const fs::path& prefs) { std::ofstream(prefs / "TarvoCameraHD.permissions.json") << "{{{"; },
         "could not be read; the file was moved to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir home("tarvo-permission-answers");
        const fs::path prefs = home.path() / "Library" / "Preferences";
        fs::create_directories(prefs);
        std::ofstream(prefs / "TarvoCameraHD.json") << R"({"KEY_Tutorial1": false})";
        c.damage(prefs);
        // The camera and the photo library are asked for in two seconds (a photo start); only the
        // script's answer is written.
        std::ofstream(home.path() / "run.script") << "permission camera grant\nwait 2\nquit\n";
        const test_support::RunResult run = test_support::runProgramCapture(
            {test_support::tarvoProgram().string(), "--headless", "--lang", "en", "--home", home.path().string(),
             "--script", (home.path() / "run.script").string()},
            test_support::ErrorOutput::Captured);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(occurrences(run.out, c.said), 1u) << run.out;
    }
}

// A headless run keeps the answers its script gave, and only those: what the application was
// granted without a word from the script is asked for in the window at a later start.
TEST(PermissionAnswersProgramTest, AHeadlessRunKeepsOnlyWhatItsScriptAnswered) {
    struct Case {
        const char* script;
        std::optional<bool> camera;
        std::optional<bool> photos;
    };
    const Case cases[] = {
        {"wait 2\nquit\n", std::nullopt, std::nullopt},
        {"permission photos deny\nwait 2\nquit\n", std::nullopt, false},
        // Given after the run's own grant: a change made in the settings, kept.
        {"wait 2\npermission camera grant\nquit\n", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const TempDir home("tarvo-permission-answers");
        const fs::path prefs = home.path() / "Library" / "Preferences";
        fs::create_directories(prefs);
        std::ofstream(prefs / "TarvoCameraHD.json") << R"({"KEY_Tutorial1": false})";
        std::ofstream(home.path() / "run.script") << c.script;
        const test_support::RunResult run = test_support::runProgramCapture(
            {test_support::tarvoProgram().string(), "--headless", "--lang", "en", "--home", home.path().string(),
             "--script", (home.path() / "run.script").string()},
            test_support::ErrorOutput::Captured);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const sys::PermissionStore kept(prefs);
        EXPECT_EQ(kept.answer(sys::Permission::Camera), c.camera);
        EXPECT_EQ(kept.answer(sys::Permission::Photos), c.photos);
        EXPECT_FALSE(kept.answer(sys::Permission::Microphone).has_value());
        EXPECT_FALSE(kept.answer(sys::Permission::Location).has_value());
    }
}

TEST(PermissionAnswersProgramTest, ADamagedFileIsKeptAsideForALook) {
    const TempDir home("tarvo-permission-answers");
    const fs::path prefs = home.path() / "Library" / "Preferences";
    fs::create_directories(prefs);
    std::ofstream(prefs / "TarvoCameraHD.permissions.json") << "{{{";
    std::ofstream(home.path() / "run.script") << "wait 1\nquit\n";
    const test_support::RunResult run = test_support::runProgramCapture(
        {test_support::tarvoProgram().string(), "--headless", "--lang", "en", "--home", home.path().string(),
         "--script", (home.path() / "run.script").string()},
        test_support::ErrorOutput::Captured);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::size_t kept = 0;
    for (const auto& e : fs::directory_iterator(prefs)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("TarvoCameraHD.permissions.json.corrupt-", 0) != 0) continue;
        ++kept;
        EXPECT_NE(run.out.find(e.path().string()), std::string::npos) << "the message names where it went: " << run.out;
        std::ifstream in(e.path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{{{");
    }
    EXPECT_EQ(kept, 1u);
}

}  // namespace
