#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/read_all.h"
#include "tests/support/other_user.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kUser = 65534;   // who starts the application
constexpr uid_t kOther = 65533;  // another local user

using test_support::readAll;

void giveTo(const fs::path& path, uid_t uid) { ASSERT_EQ(::lchown(path.c_str(), uid, uid), 0) << path; }

// Files of the shapes a start cleans, and an earlier version's temporary photo and movie.
const std::map<std::string, std::string> kPlanted = {
    {"notes.txt.tmp-a1b2c3", "an atomic write's file"},
    {".photo.jpg.Ab12Cd", "a photo writer's file"},
    {"temp_Photo.jpg", "an earlier version's photo"},
    {"output_Moxelta.mov", "an earlier version's movie"},
};

void plantFiles(const fs::path& folder, uid_t owner) {
    for (const auto& [name, bytes] : kPlanted) {
        std::ofstream(folder / name) << bytes;
        ::chmod((folder / name).c_str(), 0666);
        giveTo(folder / name, owner);
    }
}

// How another user prepares the temporary folder of a start without XDG_RUNTIME_DIR before this
// user's start, and what the start says about it.
struct Planting {
    const char* label;
    std::function<void(const fs::path& tmp, const fs::path& usersHome)> plant;
    std::function<fs::path(const fs::path& tmp, const fs::path& usersHome)> plantedFiles;
    std::string said;
};

// The start runs as a user of its own, with settings an earlier version left (version 300, whose
// migration would delete the earlier photo and move the earlier movie into Documents); every planted
// file stays as it was, nothing of it enters the user's Documents, and the start says once which
// folder it uses instead.
void expectNothingPlantedTouched(const Planting& p) {
    SCOPED_TRACE(p.label);
    TempDir dir;
    const fs::path shared = test_support::sharedTemporaryFolder(dir.path());
    const fs::path home = dir.path() / "user";
    const fs::path config = home / ".config" / "TarvoCameraHD";
    fs::create_directories(config);
    std::ofstream(config / "TarvoCameraHD.json") << R"({"KEY_Version": 300})";
    const fs::path script = dir.path() / "quit.script";
    std::ofstream(script) << "quit\n";
    ::chmod(script.c_str(), 0644);
    const fs::path tmp = shared / ("TarvoCameraHD-" + std::to_string(kUser));
    p.plant(tmp, home);
    for (const auto& entry : fs::recursive_directory_iterator(home)) giveTo(entry.path(), kUser);
    giveTo(home, kUser);
    const fs::path planted = p.plantedFiles(tmp, home);
    ASSERT_TRUE(fs::is_regular_file(planted / "output_Moxelta.mov")) << "planted";

    const UserEnvironment user(home, shared);
    const test_support::RunResult run = test_support::runProgramCapture(
        test_support::asUser(kUser, {test_support::tarvoProgram().string(), "--script", script.string()}),
        test_support::ErrorOutput::Captured);
    EXPECT_EQ(run.exitCode, 0) << run.out;

    for (const auto& [name, bytes] : kPlanted) EXPECT_EQ(readAll(planted / name), bytes) << name;
    // Documents above all, where the migration puts an earlier movie, and the photo library, where
    // the recovery of a movie found there takes it.
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file() || entry.path().parent_path() == planted) continue;
        for (const auto& [name, bytes] : kPlanted) EXPECT_NE(readAll(entry.path()), bytes) << name << " in " << entry.path();
    }
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(config / "TarvoCameraHD.json"))["KEY_Version"], 380) << "the migration ran";

    const std::string said = "not using the temporary folder: " + tmp.string() + p.said;
    const std::size_t at = run.out.find(said);
    EXPECT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("not using", at + 1), std::string::npos) << "said once\n" << run.out;
    const fs::path standIns = home / ".cache" / "TarvoCameraHD";
    EXPECT_NE(run.out.find("; using " + standIns.string() + "/tmp-"), std::string::npos) << run.out;
}

TEST(AStartBesideAPlantedTemporaryFolder, LeavesEveryPlantedFileAndTakesNothingIntoDocuments) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting as another user needs root";
    const Planting plantings[] = {
        {"a link to a folder of the user's",
         [](const fs::path& tmp, const fs::path& usersHome) {
             fs::create_directories(usersHome / "kept");
             plantFiles(usersHome / "kept", kUser);
             fs::create_directory_symlink(usersHome / "kept", tmp);
         },
         [](const fs::path&, const fs::path& usersHome) { return usersHome / "kept"; }, " is a symbolic link"},
        {"another user's folder open to all",
         [](const fs::path& tmp, const fs::path&) {
             fs::create_directory(tmp);
             ::chmod(tmp.c_str(), 0777);
             plantFiles(tmp, kOther);
             giveTo(tmp, kOther);
         },
         [](const fs::path& tmp, const fs::path&) { return tmp; },
         " belongs to another user (uid " + std::to_string(kOther) + ")"},
    };
    for (const Planting& p : plantings) expectNothingPlantedTouched(p);
}

// Another user's folder in the place of the temporary folder sends the first start to the stand-in;
// the folder is then removed, and the next start makes a fresh one there. That start finds the
// application running on its home all the same and hands its quick action over, instead of running
// beside it (and cleaning what the running one is writing).
TEST(AStartAfterThePlantIsRemoved, HandsOverToTheApplicationRunningInTheStandIn) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting as another user needs root";
    TempDir dir;
    const fs::path shared = test_support::sharedTemporaryFolder(dir.path());
    const fs::path home = dir.path() / "user";
    fs::create_directory(home);
    giveTo(home, kUser);
    const fs::path tmp = shared / ("TarvoCameraHD-" + std::to_string(kUser));
    fs::create_directory(tmp);
    ::chmod(tmp.c_str(), 0777);
    giveTo(tmp, kOther);
    const fs::path wait = dir.path() / "wait.script";
    std::ofstream(wait) << "wait 60\nquit\n";
    // A start that ran on its own would end with an error here.
    const fs::path missing = dir.path() / "missing.script";
    std::ofstream(missing) << "tap-view no-such-view\nquit\n";
    for (const fs::path& script : {wait, missing}) ::chmod(script.c_str(), 0644);
    const fs::path trace = home / "start.trace";

    const UserEnvironment user(home, shared);
    test_support::ServerProcess running;
    running.start(test_support::asUser(kUser, {"env", "TARVO_START_TRACE=" + trace.string(), test_support::tarvoProgram().string(), "--script",
                          wait.string()}),
                  nullptr);
    // Its window is open: it holds its home.
    for (int i = 0; i < 600 && readAll(trace).find("window opened") == std::string::npos; ++i) ::usleep(50000);
    ASSERT_NE(readAll(trace).find("window opened"), std::string::npos) << "the application did not come up";

    fs::remove_all(tmp);
    const test_support::RunResult later = test_support::runProgramCapture(
        test_support::asUser(kUser, {test_support::tarvoProgram().string(), "--script", missing.string(), "--quick-action", "ITEM_2"}),
        test_support::ErrorOutput::Captured);
    EXPECT_EQ(later.exitCode, 0) << later.out;
    EXPECT_EQ(later.out, "");
    EXPECT_TRUE(fs::is_directory(tmp)) << "made afresh";
}

}  // namespace
