// A process killed in the middle of saving, started again on the same home: what was left is
// offered by the recovery prompt. Each run of the screen is a forked child, killed with SIGKILL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "platform/media/movie_probe.h"
#include "tests/app/camera/fixtures/RecoveryMedia.h"
#include "tests/app/camera/fixtures/RecoveryScreenFixture.h"

namespace camera::testing {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a forked child on `home`; the child ends by SIGKILL unless body returns a code.
int runChild(const fs::path& home, const std::function<int(ScreenHarness&)>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        {
            ScreenHarness h(home, false);
            code = body(h);
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool killedBySigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

void appendLine(const fs::path& file, const char* line) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const auto n = ::write(fd, line, std::char_traits<char>::length(line));
    ::close(fd);
}

int countLines(const fs::path& file, char kind) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += !line.empty() && line[0] == kind;
    return n;
}

// Answers every alert in front: recovery prompts with "save", the rest with their first button.
void answerAlerts(ScreenHarness& h, int rounds = 8) {
    for (int i = 0; i < rounds && h.frontAlert(); ++i) {
        h.press(0);
        h.run(1.0);
    }
}

class KilledSaveTest : public ::testing::Test {
protected:
    // Records for `seconds` of the screen's time in a child, which is then killed.
    int recordThenKill(double seconds) const {
        return runChild(home_, [seconds](ScreenHarness& h) {
            SettingFile::setSettingCameraPosi(CameraPosiVideo);
            h.showScreen();
            h.vc_->actBtnRec();
            h.run(seconds);
            if (!h.vc_->video.b_RecFlg) return 3;
            raise(SIGKILL);
            return 4;
        });
    }
    void TearDown() override { fs::remove_all(home_); }
    const fs::path home_ = makeTempHome();
};

TEST_F(KilledSaveTest, PhotoKilledDuringItsRetriesIsOfferedAtTheNextStart) {
    const int status = runChild(home_, [](ScreenHarness& h) {
        SettingFile::setSettingCameraPosi(CameraPosiPhoto);
        h.showScreen();
        h.library_->failNextRequests(1000);
        h.vc_->subShutterShot();
        h.run(0.4);
        if (!fs::exists(h.tempPhoto())) return 3;
        raise(SIGKILL);
        return 4;
    });
    ASSERT_TRUE(killedBySigkill(status)) << status;
    ScreenHarness h(home_, false);
    h.showScreen();
    ASSERT_EQ(h.frontMessage(), app::localized("PhotoRecovery_Msg"));
    ASSERT_TRUE(h.press(0));
    h.run(1.0);
    EXPECT_EQ(h.library_->assetCount(photos::MediaType::Image), 1u);
    EXPECT_FALSE(fs::exists(h.tempPhoto()));
}

TEST_F(KilledSaveTest, MovieKilledDuringItsSaveIsOfferedAtTheNextStart) {
    const int status = runChild(home_, [](ScreenHarness& h) {
        SettingFile::setSettingCameraPosi(CameraPosiVideo);
        h.showScreen();
        h.library_->failNextRequests(1000);
        h.vc_->actBtnRec();
        h.run(1.5);
        h.vc_->actBtnRec();
        h.run(0.7);
        if (!SettingFile::getVideoCreateEnd() || !fs::exists(h.tempMovie())) return 3;
        raise(SIGKILL);
        return 4;
    });
    ASSERT_TRUE(killedBySigkill(status)) << status;
    ScreenHarness h(home_, false);
    h.showScreen();
    ASSERT_EQ(h.frontMessage(), app::localized("VideoRecovery_Msg"));
    ASSERT_TRUE(h.press(0));
    h.run(2.0);
    EXPECT_EQ(h.library_->assetCount(photos::MediaType::Video), 1u);
    EXPECT_FALSE(fs::exists(h.tempMovie()));
}

TEST_F(KilledSaveTest, MovieKilledWhileRecordingIsNotOfferedAndTheNextRecordingReplacesIt) {
    ASSERT_TRUE(killedBySigkill(recordThenKill(1.0)));
    ScreenHarness h(home_, false);
    h.showScreen();
    EXPECT_EQ(h.frontAlert(), nullptr);
    EXPECT_TRUE(h.vc_->subNewVideoRecovery());
}

TEST_F(KilledSaveTest, RecordingKilledAfterSevenSecondsIsOfferedAndSavedAsAPlayableMovie) {
    ASSERT_TRUE(killedBySigkill(recordThenKill(7.5)));
    ScreenHarness h(home_, false);
    h.showScreen();
    ASSERT_EQ(h.frontMessage(), app::localized("VideoRecovery_Msg"));
    ASSERT_TRUE(h.press(0));
    h.run(2.0);
    ASSERT_EQ(h.library_->assetCount(photos::MediaType::Video), 1u);
    const auto movie = h.library_->newestAsset();
    EXPECT_GE(movie->duration, 5.0);
    EXPECT_GE(media::movieSeconds(h.library_->fileOf(*movie)->string()), 5.0);
    EXPECT_FALSE(fs::exists(h.tempMovie()));
}

// Many shots and recordings against a library that fails at random, the process killed at
// random moments and started again. Afterwards every photo and movie taken is in the library
// (the prompts at each start save what was left).
TEST_F(KilledSaveTest, SeededFaultCampaignLosesNothing) {
    constexpr unsigned kSeed = 20240607;
    constexpr int kRuns = 14;
    const fs::path log = home_ / "taken.log";
    std::mt19937 rng(kSeed);
    int kills = 0;
    for (int run = 0; run < kRuns; ++run) {
        const unsigned childSeed = rng();
        const auto killAfter = std::chrono::milliseconds(std::uniform_int_distribution<int>(900, 3000)(rng));
        // The kill is timed from the moment the screen is up, so a slow start on a busy machine
        // does not eat the time meant for shots.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(ready[0]);
            {
                ScreenHarness h(home_, false);
                std::mt19937 r(childSeed);
                SettingFile::setSettingCameraPosi(static_cast<int>(r() % 2));
                h.showScreen();
                [[maybe_unused]] const auto n = ::write(ready[1], "r", 1);
                ::close(ready[1]);
                for (;;) {
                    answerAlerts(h);
                    h.library_->failNextRequests(static_cast<int>(r() % 7));
                    const bool photoMode = h.vc_->setup.i_NowCameraPosi == CameraPosiPhoto;
                    switch (r() % 4) {
                        case 0:
                            h.vc_->subCameraPosiChange(photoMode);
                            h.run(1.0);
                            break;
                        case 1:
                        case 2:
                            if (photoMode) {
                                // Taken: the shot was accepted and composed into the temporary file.
                                const bool free = !h.vc_->shutter.b_ShutterNextNGFlg;
                                h.vc_->subShutterShot();
                                const bool accepted = free && h.vc_->shutter.b_ShutterClickFlg;
                                h.run(0.2);
                                if (accepted && !h.vc_->shutter.b_ShutterClickFlg && h.vc_->photoSave.requestCount > 0) {
                                    appendLine(log, "P\n");
                                }
                                h.run(0.2 * static_cast<double>(r() % 10));
                            } else {
                                h.vc_->actBtnRec();
                                const bool started = h.vc_->video.b_RecFlg;
                                h.run(0.5 + 0.1 * static_cast<double>(r() % 10));
                                if (started) {
                                    h.vc_->actBtnRec();
                                    h.run(0.3);
                                    if (SettingFile::getVideoCreateEnd()) appendLine(log, "M\n");
                                }
                                h.run(0.5 * static_cast<double>(r() % 6));
                            }
                            break;
                        default:
                            h.application_.resignActive();
                            h.run(0.2);
                            h.application_.becomeActive();
                            h.run(0.5);
                            break;
                    }
                }
            }
            _exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(killAfter);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(killedBySigkill(status)) << "run " << run << " ended on its own: " << status;
        ++kills;
    }

    ScreenHarness h(home_, false);
    h.showScreen();
    // Each answer starts a save that takes its time; the next prompt comes once it has ended.
    for (int i = 0; i < 40; ++i) {
        answerAlerts(h);
        h.vc_->subNewVideoRecovery();
        h.vc_->subPhotoRecovery();
        h.run(0.6);
        if (!h.frontAlert()) break;
    }
    const int photosTaken = countLines(log, 'P');
    const int moviesTaken = countLines(log, 'M');
    const int images = static_cast<int>(h.library_->assetCount(photos::MediaType::Image));
    const int movies = static_cast<int>(h.library_->assetCount(photos::MediaType::Video));
    const int lostPhotos = std::max(0, photosTaken - images);
    const int lostMovies = std::max(0, moviesTaken - movies);
    std::printf("fault campaign (seed %u): %d runs, %d kills, %d photos and %d movies taken; library %d photos, "
                "%d movies; lost %d photos, %d movies\n",
                kSeed, kRuns, kills, photosTaken, moviesTaken, images, movies, lostPhotos, lostMovies);
    EXPECT_GT(photosTaken + moviesTaken, 0);
    EXPECT_EQ(lostPhotos, 0);
    EXPECT_EQ(lostMovies, 0);
    EXPECT_FALSE(fs::exists(h.tempPhoto()));
}

}  // namespace
}  // namespace camera::testing
