// A recording and the disk: free space watched on the screen's timer while recording, a write that
// fails, and a library that refuses the movie for a reason the person can act on. Each ends with
// the movie kept and one alert saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/camera/photo/PhotoMetadata.h"
#include "tests/app/camera/fixtures/VideoScreenFixture.h"

namespace camera::videotest {
namespace {

// The screen with a free-space reading the test sets.
class VideoStorageTest : public ::testing::Test {
protected:
    VideoStorageTest() : screen_(options()) {}
    void SetUp() override {
        screen_.show();
        screen_.drainAlerts();
    }

    HarnessOptions options() {
        HarnessOptions o;
        o.configureServices = [free = freeGiB_](CameraServices& services) {
            services.freeDiskGiB = [free] { return *free; };
        };
        return o;
    }
    ViewController& vc() { return *screen_.vc_; }

    std::shared_ptr<double> freeGiB_ = std::make_shared<double>(8.0);
    VideoScreen screen_;
};

TEST_F(VideoStorageTest, SpaceRunningLowStopsTheRecordingWhichIsSavedWithOneAlert) {
    vc().actBtnRec();
    screen_.run(2.0);
    ASSERT_TRUE(screen_.recording());
    EXPECT_TRUE(screen_.drainAlerts().empty());

    *freeGiB_ = kRecordingReserveGiB / 2;
    screen_.run(0.2);
    EXPECT_FALSE(vc().video.b_RecFlg) << "stopped on the next tick of the screen's timer";
    screen_.run(3.0);
    EXPECT_FALSE(screen_.recording());
    EXPECT_FALSE(vc().video.b_RecNowProc);
    EXPECT_EQ(vc().video.i_VideoSaveError, VideoSaveOK);
    EXPECT_EQ(screen_.library_->assetCount(photos::MediaType::Video), 1u);
    EXPECT_EQ(screen_.drainAlerts(), std::vector<std::string>{app::localized("Video_StorageStop_Msg")});

    const auto movies = screen_.library_->assetCount(photos::MediaType::Video);
    ASSERT_EQ(movies, 1u);
    std::filesystem::path saved;
    for (const auto& entry : std::filesystem::directory_iterator(screen_.pictures())) saved = entry.path();
    const std::string probed = probe(saved);
    EXPECT_NE(probed.find("codec_name=h264"), std::string::npos) << probed;
    const auto duration = probeDuration(probed);
    ASSERT_TRUE(duration) << probed;
    EXPECT_NEAR(*duration, 2.1, 0.3);
}

TEST_F(VideoStorageTest, NoRecordingStartsWhenSpaceIsAlreadyLow) {
    *freeGiB_ = kRecordingReserveGiB / 2;
    vc().actBtnRec();
    screen_.run(1.0);
    EXPECT_FALSE(screen_.recording());
    EXPECT_FALSE(vc().video.b_RecFlg);
    EXPECT_FALSE(vc().video.b_RecNowProc);
    EXPECT_EQ(screen_.drainAlerts(), std::vector<std::string>{app::localized("Video_StorageStop_Msg")});
    EXPECT_EQ(screen_.library_->assetCount(photos::MediaType::Video), 0u);

    // Room again: the next press records.
    *freeGiB_ = 8.0;
    vc().actBtnRec();
    screen_.run(1.0);
    EXPECT_TRUE(screen_.recording());
}

// The output ends the recording because a write failed: the screen stops, the movie the output
// kept is saved when it plays, and the storage alert stands in for the stop alert.
TEST(VideoWriteFailureTest, TheStorageAlertAloneWhenTheMovieIsKept) {
    struct Case {
        bool playable;
        bool lostAlert;  // the lost movie's coded error follows the storage alert
        std::size_t saved;
    };
    const Case cases[] = {{true, false, 1}, {false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playable ? "playable" : "lost");
        VideoScreen screen;
        screen.show();
        screen.drainAlerts();
        ViewController& vc = *screen.vc_;
        ASSERT_TRUE(smallMovie(screen.tempMovie()));
        vc.video.b_RecFlg = true;
        vc.video.b_RecNowProc = true;
        vc.video.s_NextVideoFileName = "IMG_0001.MOV";
        vc.captureOutputDidFinishRecording(screen.tempMovie().string(),
                                           capture::RecordingError{"No space left on device", c.playable, true});
        screen.run(3.0);
        std::vector<std::string> alerts{app::localized("Video_StorageStop_Msg")};
        if (c.lostAlert) alerts.push_back(app::localized("Video_SaveError_Msg") + "\n(cd4)");
        EXPECT_EQ(screen.drainAlerts(), alerts);
        EXPECT_EQ(screen.library_->assetCount(photos::MediaType::Video), c.saved);
        EXPECT_FALSE(vc.video.b_RecFlg);
        EXPECT_FALSE(vc.video.b_RecNowProc);
    }
}

// Why the library refused a photo or a movie on every request, as the alert says it.
TEST(SaveCauseAlertTest, TheAlertNamesTheCause) {
    struct Case {
        photos::ErrorCode code;
        const char* photoMessage;
        const char* movieMessage;  // empty: the movie's coded error
    };
    const Case cases[] = {
        {photos::ErrorCode::DiskFull, "Save_DiskFull_Msg", "Save_DiskFull_Msg"},
        {photos::ErrorCode::NotWritable, "Save_NotWritable_Msg", "Save_NotWritable_Msg"},
        {photos::ErrorCode::Database, "Save_LibraryDamaged_Msg", "Save_LibraryDamaged_Msg"},
        {photos::ErrorCode::AccessDenied, "Photos_Non_Msg", ""},
        {photos::ErrorCode::InjectedFailure, "Photos_Non_Msg", ""},
        {photos::ErrorCode::Io, "Save_Error_Photo_Msg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(photos::errorCodeName(c.code));
        {
            VideoScreen screen;
            screen.show();
            screen.drainAlerts();
            ViewController& vc = *screen.vc_;

            ASSERT_TRUE(smallMovie(screen.tempMovie()));
            vc.video.b_RecNowProc = true;
            vc.video.s_NextVideoFileName = "IMG_0001.MOV";
            screen.library_->failNextRequests(kVideoSaveAttempts, c.code);
            vc.captureOutputDidFinishRecording(screen.tempMovie().string(), std::nullopt);
            screen.run(5.0);
            const std::string movieAlert = *c.movieMessage ? app::localized(c.movieMessage)
                                                           : app::localized("Video_SaveError_Msg") + "\n(cd2)";
            EXPECT_EQ(screen.drainAlerts(), std::vector<std::string>{movieAlert});
            EXPECT_TRUE(std::filesystem::exists(screen.tempMovie())) << "kept for the next start";
        }

        VideoScreen photoScreen;
        SettingFile::setSettingCameraPosi(CameraPosiPhoto);
        photoScreen.showScreen();
        photoScreen.drainAlerts();
        photoScreen.library_->failNextRequests(kPhotoSaveRetries + 1, c.code);
        photoScreen.vc_->subShutterShot();
        photoScreen.run(10.0);
        EXPECT_EQ(photoScreen.drainAlerts(), std::vector<std::string>{app::localized(c.photoMessage)});
    }
}

// A library the start could not open: the photo's alert gives the reason the start found, and
// promises a repair only for an index that will be repaired.
TEST(SaveCauseAlertTest, WithoutALibraryThePhotoAlertGivesTheReasonItWasNotOpened) {
    struct Case {
        photos::ErrorCode code;
        const char* message;
    };
    const Case cases[] = {
        {photos::ErrorCode::Io, "Save_Error_Photo_Msg"},
        {photos::ErrorCode::Busy, "Save_Error_Photo_Msg"},
        {photos::ErrorCode::NotWritable, "Save_NotWritable_Msg"},
        {photos::ErrorCode::Database, "Save_LibraryDamaged_Msg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(photos::errorCodeName(c.code));
        HarnessOptions options;
        options.configureServices = [code = c.code](CameraServices& services) {
            services.photoLibrary = nullptr;
            services.photoLibraryError = code;
        };
        VideoScreen photoScreen(options);
        SettingFile::setSettingCameraPosi(CameraPosiPhoto);
        photoScreen.showScreen();
        photoScreen.drainAlerts();
        photoScreen.vc_->subShutterShot();
        photoScreen.run(10.0);
        EXPECT_EQ(photoScreen.drainAlerts(), std::vector<std::string>{app::localized(c.message)});
    }
}

}  // namespace
}  // namespace camera::videotest
