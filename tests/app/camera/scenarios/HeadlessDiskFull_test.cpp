// The built program recording onto a disk that fills: a small tmpfs (where this machine lets the
// test mount one) and a file-size limit that makes the movie's writes fail part-way. Either way the
// recording stops by itself, the movie lands in the library and plays, and one alert is shown.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tests/app/camera/fixtures/VideoScreenFixture.h"
#include "tests/support/run_program.h"

namespace camera::videotest {
namespace {

const std::filesystem::path kProgram = test_support::tarvoProgram();

// Starts a recording and lets it run far longer than the disk lasts; then presses the alert in
// front and asks for a second one, which must not be there (the run ends on that line).
const char* kRecordUntilTheDiskFills =
    "wait 2\n"
    "tap-view uiButtonRec\n"
    "wait 40\n"
    "alert 0\n"
    "wait 1\n"
    "alert 0\n";
constexpr int kSecondAlertLine = 6;

struct Outcome {
    int exitCode = -1;
    std::string errors;
};

Outcome runRecording(const std::filesystem::path& home, const std::vector<std::string>& prefix) {
    std::filesystem::create_directories(home / "Library/Preferences");
    std::ofstream(home / "Library/Preferences/TarvoCameraHD.json") << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0})";
    const std::filesystem::path script = home / "record.txt";
    std::ofstream(script) << kRecordUntilTheDiskFills;
    const std::filesystem::path errors = home.parent_path() / (home.filename().string() + ".stderr");
    std::vector<std::string> args = prefix;
    for (const std::string& a : {kProgram.string(), std::string("--headless"), std::string("--home"), home.string(),
                                 std::string("--script"), script.string()})
        args.push_back(a);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Outcome outcome;
    outcome.exitCode = test_support::detail::waitForExit(test_support::detail::spawn(args, &actions));
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errors);
    outcome.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(errors);
    return outcome;
}

// The one movie in Pictures/ and what ffprobe makes of it.
void expectOnePlayableMovie(const std::filesystem::path& home) {
    std::vector<std::filesystem::path> movies;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(home / "Pictures", ec)) movies.push_back(entry.path());
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(movies[0].extension(), ".MOV");
    const std::string probed = probe(movies[0]);
    EXPECT_NE(probed.find("codec_name=h264"), std::string::npos) << probed;
    const auto duration = probeDuration(probed);
    ASSERT_TRUE(duration) << probed;
    EXPECT_GT(*duration, 0.5);
    EXPECT_LT(*duration, 40.0) << "the recording stopped by itself";
    EXPECT_FALSE(std::filesystem::exists(home / "Documents/output_TarvoCam.mov"));
}

void expectOneAlert(const Outcome& outcome) {
    EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
    EXPECT_NE(outcome.errors.find("line " + std::to_string(kSecondAlertLine) + ": no alert is shown"), std::string::npos)
        << outcome.errors;
}

class HeadlessDiskFullTest : public ::testing::Test {
protected:
    HeadlessDiskFullTest() : dir_(makeTempHome()) {}
    ~HeadlessDiskFullTest() override {
        if (mounted_) ::umount2(mountPoint().c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path mountPoint() const { return dir_ / "disk"; }

    std::filesystem::path dir_;
    bool mounted_ = false;
};

// Free space falls below what a recording leaves: the screen's watch stops it in time.
TEST_F(HeadlessDiskFullTest, ASmallDiskStopsTheRecordingWhichIsSaved) {
    std::filesystem::create_directories(mountPoint());
    // The reserve a recording leaves (0.05 GiB, 52429 KiB) and some seconds of the synthetic
    // camera's movie.
    mounted_ = ::mount("tmpfs", mountPoint().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=53300k") == 0;
    if (!mounted_) GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
    const std::filesystem::path home = mountPoint() / "home";
    const Outcome outcome = runRecording(home, {});
    expectOneAlert(outcome);
    expectOnePlayableMovie(home);
}

// The movie's own writes fail (the file-size limit stands for a disk that fills faster than the
// watch looks): the recording ends at the failed write and keeps what its fragments hold.
TEST_F(HeadlessDiskFullTest, AFailingWriteEndsTheRecordingWhichIsSaved) {
    const std::filesystem::path home = dir_ / "home";
    const Outcome outcome = runRecording(home, {"prlimit", "--fsize=600000", "--"});
    expectOneAlert(outcome);
    expectOnePlayableMovie(home);
}

}  // namespace
}  // namespace camera::videotest
