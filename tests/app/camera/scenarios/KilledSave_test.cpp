// A process killed in the middle of saving, started again on the same home: what was left is
// offered by the recovery prompt. Each run of the screen is a forked child, killed with SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/media/movie_probe.h"
#include "tests/app/camera/fixtures/KilledRuns.h"
#include "tests/app/camera/fixtures/RecoveryMedia.h"
#include "tests/app/camera/fixtures/RecoveryScreenFixture.h"
#include "tests/app/camera/fixtures/VideoScreenFixture.h"

namespace camera::testing {
namespace {

namespace fs = std::filesystem;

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
    // Not offered: nothing in it could be kept, and the user is told so.
    EXPECT_EQ(h.frontMessage(), app::localized("Video_SaveError_Msg") + "\n(cd4)");
    ASSERT_TRUE(h.press(0));
    EXPECT_EQ(h.frontAlert(), nullptr);
    EXPECT_TRUE(h.vc_->subNewVideoRecovery());
    // Nothing in them could be saved: the start removed them.
    EXPECT_FALSE(fs::exists(h.tempMovie()));
    EXPECT_FALSE(fs::exists(media::movieFragmentsPath(h.tempMovie().string())));
}

TEST_F(KilledSaveTest, RecordingKilledAfterSevenToTenSecondsIsOfferedAndSavedAsAPlayableMovie) {
    for (const double killedAfter : {7.5, 9.5}) {
        SCOPED_TRACE(killedAfter);
        fs::remove_all(home_);
        ASSERT_TRUE(killedBySigkill(recordThenKill(killedAfter)));
        ScreenHarness h(home_, false);
        h.showScreen();
        ASSERT_EQ(h.frontMessage(), app::localized("VideoRecovery_Msg"));
        ASSERT_TRUE(h.press(0));
        h.run(2.0);
        ASSERT_EQ(h.library_->assetCount(photos::MediaType::Video), 1u);
        const auto movie = h.library_->newestAsset();
        EXPECT_GE(movie->duration, 5.0);
        const fs::path file = *h.library_->fileOf(*movie);
        EXPECT_GE(media::movieSeconds(file.string()), 5.0);
        // Another reader finds both streams and the length.
        const std::string probed = videotest::probe(file);
        EXPECT_NE(probed.find("codec_name=h264\ncodec_type=video"), std::string::npos) << probed;
        EXPECT_NE(probed.find("codec_name=aac\ncodec_type=audio"), std::string::npos) << probed;
        const auto seconds = videotest::probeDuration(probed);
        ASSERT_TRUE(seconds) << probed;
        EXPECT_GE(*seconds, 5.0);
        EXPECT_FALSE(fs::exists(h.tempMovie()));
    }
}

// Many shots and recordings against a library that fails at random, the process killed at
// random moments and started again. Afterwards every photo and movie taken is in the library
// (the prompts at each start save what was left), each file in one row, none twice, and a
// start after that offers nothing.
TEST_F(KilledSaveTest, SeededFaultCampaignLosesNothing) {
    const std::uint32_t kSeed = seedFromEnvironment("TARVO_KILL_SEED", 20240607);
    const int kRuns = static_cast<int>(fromEnvironment("TARVO_KILL_RUNS", 14));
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
                // Each start comes later, as a real one does, and every shot and recording is
                // tagged with a place of its own: equal bytes can only be one take saved twice.
                h.clock_->setWallStart(core::ManualClock::defaultWallStart() + std::chrono::hours(run + 1));
                int takes = 0;
                const auto tagNextTake = [&] {
                    const float latitude = 10.0f + 0.01f * static_cast<float>(run) + 0.0001f * static_cast<float>(++takes % 100);
                    h.vc_->setup.gpsInfo = std::make_shared<videotest::FixedLocation>(latitude, 20.0f);
                };
                std::mt19937 r(childSeed);
                SettingFile::setSettingCameraPosi(static_cast<int>(r() % 2));
                SettingFile::setSettingGpsUse(true);
                SettingFile::setSettingVideoGpsUse(true);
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
                                tagNextTake();
                                h.vc_->subShutterShot();
                                const bool accepted = free && h.vc_->shutter.b_ShutterClickFlg;
                                h.run(0.2);
                                if (accepted && !h.vc_->shutter.b_ShutterClickFlg && h.vc_->photoSave.requestCount > 0) {
                                    appendLine(log, "P\n");
                                }
                                h.run(0.2 * static_cast<double>(r() % 10));
                            } else {
                                tagNextTake();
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

    // Movies saved from their fragments are compared by count and by file, not by bytes.
    const LibraryAudit audit = recoverAndAudit(home_, SameBytes::PhotosOnly);
    EXPECT_FALSE(audit.photoLeft);
    const int photosTaken = countLines(log, 'P');
    const int moviesTaken = countLines(log, 'M');
    const int lostPhotos = std::max(0, photosTaken - audit.photos);
    const int lostMovies = std::max(0, moviesTaken - audit.movies);
    std::printf("random kills (seed %u): %d kills, %d photos and %d movies taken; library %d photos, %d movies; "
                "lost %d photos, %d movies; duplicated %d\n",
                kSeed, kills, photosTaken, moviesTaken, audit.photos, audit.movies, lostPhotos, lostMovies,
                audit.duplicates());
    EXPECT_GT(photosTaken + moviesTaken, 0);
    EXPECT_EQ(lostPhotos, 0);
    EXPECT_EQ(lostMovies, 0);
    expectEveryFileInOneRow(audit);
}

}  // namespace
}  // namespace camera::testing
