// The shutter and the photo save on the camera screen, on a manual clock, with the real photo
// library in a temporary home (its queue runs on the main loop, so its answers come in virtual
// time) and frames handed to the screen as the video data output would.
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>

#include <gtest/gtest.h>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/photo/PhotoMetadata.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/Localization.h"
#include "app/shared/common.h"
#include "platform/capture/synthetic/frame_code.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/media/jpeg.h"
#include "platform/media/sound_player.h"
#include "platform/photos/library.h"
#include "platform/system/application.h"
#include "platform/ui/window.h"
#include "tests/app/shared/settings_fixture.h"

namespace camera {
namespace {

// Size of every synthetic frame; the fixture also gives it to the screen as both the original and
// the current video size.
constexpr int kFrameW = 640;
constexpr int kFrameH = 480;

// A flat-coloured image with its index drawn in, so readFrameCode on a saved photo tells which
// delivered frame it came from.
media::Image codedFrame(std::uint64_t index, int w = kFrameW, int h = kFrameH) {
    media::Image img = media::Image::create(w, h);
    img.fill(90, 120, 150);
    capture::drawFrameCode(img, index);
    return img;
}

class ShutterTest : public SettingsFixture {
protected:
    // Members are built in declaration order, which this list follows: the loop needs the clock,
    // the application and library queue need the loop, and the library opens in the body once its
    // queue exists.
    ShutterTest()
        : clock_(std::make_shared<core::ManualClock>()),
          loop_(clock_),
          mainScope_(loop_),
          application_(loop_, center_),
          libraryQueue_(loop_, "photo library"),
          sound_(std::make_shared<media::SoundPlayer>(media::SoundPlayer::Output::Silent)),
          window_(core::Size{390, 844}, 1) {
        photos::LibraryConfig config = photos::LibraryConfig::underHome(root());
        config.initialStatus = photos::AuthorizationStatus::Authorized;
        library_ = photos::Library::open(config, libraryQueue_, clock_);
        // The application is launched before the screen exists, so the screen starts in an active
        // application; one test later resigns it.
        application_.launch();
        // No camera system, audio session or URL opener: frames reach the screen only through
        // deliver, and its mode, device and frame sizes are set directly below.
        CameraServices services{.loop = loop_,
                                .center = center_,
                                .application = application_,
                                .cameraSystem = nullptr,
                                .audioSession = nullptr,
                                .photoLibrary = library_,
                                .soundPlayer = sound_,
                                .urlOpener = nullptr,
                                .deviceProfile = {}};
        vc_ = std::make_shared<ViewController>(std::move(services));
        window_.rootView().addSubview(vc_->view());
        vc_->setup.i_NowCameraPosi = CameraPosiPhoto;
        vc_->setup.i_CameraDev = CameraDevBack;
        vc_->rotation.orientationNow = 3;  // landscape left: the frame is saved as it is
        // With a skip count of 3 every third delivered frame is kept, so a press needs at least
        // three frames before it.
        vc_->capture.i_captureSkipCnt = 3;
        vc_->capture.i_Device = 11;
        vc_->capture.i_VideoOrgWidth = kFrameW;
        vc_->capture.i_VideoOrgHeight = kFrameH;
        vc_->capture.i_VideoWidth = kFrameW;
        vc_->capture.i_VideoHeight = kFrameH;
        // The view the shutter blink is added to; it is the window's width and 520 high.
        vc_->preview.uiMovieView = std::make_shared<ui::View>(core::Rect{0, 0, 390, 520});
        vc_->view()->addSubview(vc_->preview.uiMovieView);
        // Every test starts with burst, date stamping and location off, so a press is one plain
        // shot; the burst tests switch burst on.
        SettingFile::setSettingBurst(false);
        SettingFile::setSettingDateInsert(false);
        SettingFile::setSettingGpsUse(false);
    }
    // The frame timer stops first so no frame arrives mid-teardown, and runPending then drains
    // what the teardown queued while the loop and library still exist.
    ~ShutterTest() override {
        cameraTimer_.invalidate();
        vc_->subProcEnd();
        vc_->view()->removeFromSuperview();
        vc_.reset();
        loop_.runPending();
    }

    // Hands the screen frame after frame, as a 30 fps camera would.
    void startCamera(int w = kFrameW, int h = kFrameH) {
        // Indices restart at 1 for each camera, so the frame counts in the tests hold for a new
        // camera too.
        nextIndex_ = 0;
        // The first frame comes 1/30 s after the call, so half a second gives 15 frames and keeps
        // frames 3, 6 and so on up to 15.
        cameraTimer_ = loop_.scheduleRepeating(1.0 / 30.0, [this, w, h] { deliver(w, h); });
    }
    void deliver(int w = kFrameW, int h = kFrameH) {
        const std::uint64_t index = ++nextIndex_;
        // The clock's current time and the index serve as timestamp and sequence number.
        vc_->captureOutput(capture::VideoFrame{codedFrame(index, w, h), clock_->now(), index});
    }

    std::size_t photosInLibrary() const { return library_->assetCount(photos::MediaType::Image); }
    bool tempPhotoExists() const { return common::subFileCheck(common::subPhotoTempFile()); }
    // The alert on screen counts as one, plus any waiting behind it.
    std::size_t alertCount() {
        return (window_.alerts().hasAlert() ? 1 : 0) + window_.alerts().queuedCount();
    }
    // Dereferences the registered sound, so it is only valid after the first shot registered it.
    int shutterPlays() const { return sound_->playCount(*vc_->shutter.shutterSound); }

    // The frame index drawn in the newest photo of the library.
    std::optional<std::uint32_t> newestPhotoFrame() const {
        // Empty when the library holds no image or the newest one has no file.
        const auto asset = library_->newestAsset();
        if (!asset) return std::nullopt;
        const auto file = library_->fileOf(*asset);
        if (!file) return std::nullopt;
        return capture::readFrameCode(media::decodeJpegFile(*file));
    }

    std::shared_ptr<core::ManualClock> clock_;
    core::RunLoop loop_;
    core::MainLoopScope mainScope_;
    core::NotificationCenter center_;
    sys::Application application_;
    core::LoopQueue libraryQueue_;
    std::shared_ptr<photos::Library> library_;
    std::shared_ptr<media::SoundPlayer> sound_;
    ui::Window window_;
    std::shared_ptr<ViewController> vc_;
    core::Timer cameraTimer_;
    // Last index delivered; deliver increments it before drawing, so the first frame is 1.
    std::uint64_t nextIndex_ = 0;
};

TEST_F(ShutterTest, APressSavesTheFrameKeptAtTheCallbackBefore) {
    // Frames 3 and 6 are kept; a press after callback 8 is taken by callback 9 with frame 6.
    for (int i = 0; i < 8; ++i) deliver();
    // The press only raises the click flag; the callback after it composes the photo from the
    // frame already kept.
    vc_->actBtnRecPhoto();
    EXPECT_TRUE(vc_->shutter.b_ShutterClickFlg);
    deliver();
    loop_.runFor(0.5);
    ASSERT_EQ(photosInLibrary(), 1u);
    EXPECT_EQ(newestPhotoFrame(), 6u);
    // After a successful save the temporary file is gone and the busy flag and attempt counter are
    // back at rest.
    EXPECT_FALSE(tempPhotoExists());
    EXPECT_FALSE(vc_->shutter.b_ShutterNextNGFlg);
    EXPECT_EQ(vc_->shutter.i_PhotoRecCnt, 0);
}

TEST_F(ShutterTest, KeptFrameIsAReferenceToTheCameraBuffer) {
    const media::Image frame = codedFrame(1);
    // Three callbacks with the same image: the third is kept, and the kept buffer must share
    // memory with the frame, not copy it.
    for (int i = 0; i < 3; ++i) vc_->captureOutput(capture::VideoFrame{frame, 0, 1});
    ASSERT_TRUE(vc_->shutter.imageBuffer_);
    EXPECT_TRUE(vc_->shutter.imageBuffer_->sharesBufferWith(frame));
}

TEST_F(ShutterTest, PressBeforeAnyKeptFrameDoesNothing) {
    // No frame was delivered, so nothing is kept and the press is refused outright: no click, no
    // busy flag, no sound.
    vc_->actBtnRecPhoto();
    EXPECT_FALSE(vc_->shutter.b_ShutterClickFlg);
    EXPECT_FALSE(vc_->shutter.b_ShutterNextNGFlg);
    EXPECT_TRUE(sound_->playLog().empty());
}

TEST_F(ShutterTest, ShutterSoundIsRegisteredOnceAndPlayedPerShot) {
    startCamera();
    loop_.runFor(0.5);
    for (int i = 0; i < 3; ++i) {
        vc_->actBtnRecPhoto();
        // Each press is released at once, and half a second lets its save finish before the next.
        vc_->actBtnRecPhotoStop();
        loop_.runFor(0.5);
    }
    ASSERT_TRUE(vc_->shutter.shutterSound);
    EXPECT_EQ(shutterPlays(), 3);
    EXPECT_EQ(photosInLibrary(), 3u);
}

TEST_F(ShutterTest, PressWhileSavingIsRefused) {
    startCamera();
    loop_.runFor(0.5);
    // Only the first request fails, so the save stays busy through the retry pause, and the second
    // press lands inside it.
    library_->failNextRequests(1);
    vc_->actBtnRecPhoto();
    loop_.runFor(0.1);  // composed; retry 1 waits 0.5 s
    ASSERT_TRUE(vc_->shutter.b_ShutterNextNGFlg);
    vc_->actBtnRecPhoto();
    EXPECT_FALSE(vc_->shutter.b_ShutterClickFlg);
    EXPECT_EQ(shutterPlays(), 1);
    // Once the retry succeeds the busy flag is down and a new press saves a second photo.
    loop_.runFor(1.0);
    EXPECT_EQ(photosInLibrary(), 1u);
    vc_->actBtnRecPhoto();
    loop_.runFor(0.5);
    EXPECT_EQ(photosInLibrary(), 2u);
}

TEST_F(ShutterTest, InactiveApplicationTakesNoPhoto) {
    startCamera();
    loop_.runFor(0.5);
    application_.resignActive();
    // Running 0.2 s lets the resign reach the screen; the press then neither marks a save busy nor
    // composes an image.
    loop_.runFor(0.2);
    vc_->actBtnRecPhoto();
    EXPECT_FALSE(vc_->shutter.b_ShutterNextNGFlg);
    EXPECT_FALSE(vc_->shutter.captureSaveImage1);
}

// The library refuses the first N requests: the photo is saved by request N + 1 after the table's
// pauses, or kept in the temporary file after the sixth, with one alert; the shutter is free again.
TEST_F(ShutterTest, RetryChain) {
    struct Case {
        int failures;
    };
    // 0 to 5 failures end in a save on request failures + 1; 6 failures use all six requests and
    // give up.
    for (const Case c : {Case{0}, Case{1}, Case{2}, Case{5}, Case{6}}) {
        SCOPED_TRACE(::testing::Message() << c.failures << " failures");
        // A temporary file left by the previous case would make this press offer recovery instead
        // of shooting.
        common::filePathDelete(common::subPhotoTempFile());
        const std::size_t before = photosInLibrary();
        const std::size_t alertsBefore = alertCount();
        // Six frames keep frames 3 and 6, so the press has a frame; the seventh delivery takes the
        // press.
        for (int i = 0; i < 6; ++i) deliver();
        library_->failNextRequests(c.failures);
        vc_->actBtnRecPhoto();
        const core::Nanos start = clock_->now();
        deliver();
        core::Nanos freed = -1;
        // Polls in 10 ms steps for up to 4 s and records the first moment the busy flag falls.
        for (int step = 0; step < 400 && freed < 0; ++step) {
            loop_.runFor(0.01);
            if (!vc_->shutter.b_ShutterNextNGFlg) freed = clock_->now();
        }
        ASSERT_GE(freed, 0);
        const bool saved = c.failures < 6;
        // Worked case: 2 failures give 3 requests, and press-to-free time is kPhotoSaveSleeps
        // entries 1 and 2 added; 6 failures cap at 6 requests and add entries 1 to 5.
        const int requests = std::min(c.failures + 1, 6);
        const double sleeps = std::accumulate(kPhotoSaveSleeps + 1, kPhotoSaveSleeps + requests, 0.0);
        EXPECT_EQ(vc_->photoSave.requestCount, requests);
        // The tolerance covers the 10 ms polling step.
        EXPECT_NEAR(static_cast<double>(freed - start) / 1e9, sleeps, 0.015);
        EXPECT_EQ(photosInLibrary(), before + (saved ? 1 : 0));
        EXPECT_EQ(tempPhotoExists(), !saved);
        EXPECT_EQ(alertCount(), alertsBefore + (saved ? 0 : 1));
        if (!saved) {
            EXPECT_EQ(window_.alerts().front()->title, app::localized("Photos_Non_Title"));
        }
        EXPECT_EQ(vc_->shutter.i_PhotoRecCnt, 0);
        EXPECT_FALSE(vc_->shutter.b_ShutterClickFlg);
        // Three more seconds show the chain has stopped for good.
        loop_.runFor(3.0);
        EXPECT_EQ(vc_->photoSave.requestCount, requests) << "no request after the chain ended";
    }
}

TEST_F(ShutterTest, UnsavedPhotoMakesThePressOfferRecoveryInsteadOfShooting) {
    startCamera();
    loop_.runFor(0.5);
    // A leftover temporary photo makes both the button and the other shot route refuse, and the
    // file keeps its contents.
    ASSERT_TRUE(common::subFileReWrite(common::subPhotoTempFile(), "unsaved"));
    vc_->actBtnRecPhoto();
    EXPECT_FALSE(vc_->shutter.b_ShutterClickFlg);
    vc_->subShutterShot();  // the self-timer's and any other shot route
    EXPECT_FALSE(vc_->shutter.b_ShutterClickFlg);
    loop_.runFor(0.5);
    EXPECT_EQ(photosInLibrary(), 0u);
    std::ifstream in(common::subPhotoTempFile());
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "unsaved");
}

TEST_F(ShutterTest, BurstShootsOncePerTickAfterEachSaveEnded) {
    SettingFile::setSettingBurst(true);
    startCamera();
    loop_.runFor(0.5);
    vc_->actBtnRecPhoto();   // one at the press
    loop_.runFor(1.0);       // ticks at 0.3, 0.6 and 0.9
    vc_->actBtnRecPhotoStop();
    loop_.runFor(2.0);
    // One at the press plus three ticks; after stop the burst timer is invalid and no more shots
    // come.
    EXPECT_EQ(photosInLibrary(), 4u);
    EXPECT_FALSE(vc_->shutter.burstTimer.isValid());
}

TEST_F(ShutterTest, BurstWaitsForARetriedSave) {
    SettingFile::setSettingBurst(true);
    startCamera();
    loop_.runFor(0.5);
    library_->failNextRequests(2);  // the first photo needs 1.1 s of pauses
    vc_->actBtnRecPhoto();
    // The pauses end at 1.1 s, so the tick at 1.2 is the first to find the shutter free, and 1.35
    // s stops before the tick at 1.5.
    loop_.runFor(1.35);  // ticks at 0.3 ... 0.9 are refused; the one at 1.2 shoots
    vc_->actBtnRecPhotoStop();
    loop_.runFor(2.0);
    EXPECT_EQ(photosInLibrary(), 2u);
}

TEST_F(ShutterTest, BurstTickNeverOverwritesAGivenUpPhoto) {
    SettingFile::setSettingBurst(true);
    startCamera();
    loop_.runFor(0.5);
    library_->failNextRequests(6);
    vc_->actBtnRecPhoto();
    // The five pauses after the first request are over within 2.6 s.
    loop_.runFor(2.6);  // all six requests failed; the photo waits in the temporary file
    ASSERT_TRUE(tempPhotoExists());
    const auto kept = media::decodeJpegFile(common::subPhotoTempFile());
    // The kept frame's index is read so that a tick overwriting the file would show.
    const auto keptFrame = capture::readFrameCode(kept);
    loop_.runFor(1.0);  // the ticks go on while the shutter is held
    vc_->actBtnRecPhotoStop();
    // Still six requests, the same frame in the file, nothing saved and one alert: ticks after the
    // give-up took no shot.
    EXPECT_EQ(vc_->photoSave.requestCount, 6);
    EXPECT_EQ(capture::readFrameCode(media::decodeJpegFile(common::subPhotoTempFile())), keptFrame);
    EXPECT_EQ(photosInLibrary(), 0u);
    EXPECT_EQ(alertCount(), 1u);
}

TEST_F(ShutterTest, VolumeKeyPressNeverStartsABurst) {
    SettingFile::setSettingBurst(true);
    startCamera();
    loop_.runFor(0.5);
    vc_->shutter.b_VolumePhotoShutterFlg = true;
    // A volume-key press takes one shot with no burst timer even with burst on, and saves only
    // after 0.5 s: none at 0.3 s, one by 0.8 s.
    vc_->actBtnRecPhoto();
    EXPECT_FALSE(vc_->shutter.burstTimer.isValid());
    loop_.runFor(0.3);
    EXPECT_EQ(photosInLibrary(), 0u) << "a volume-key shot waits 0.5 s";
    loop_.runFor(0.5);
    EXPECT_EQ(photosInLibrary(), 1u);
    EXPECT_FALSE(vc_->shutter.b_VolumePhotoShutterFlg);
}

TEST_F(ShutterTest, RefusedVolumeKeyPressLeavesNoMarkForTheNextPress) {
    vc_->shutter.b_VolumePhotoShutterFlg = true;
    // Even a refused press clears the volume mark, so a later button press is not handled as a
    // volume-key shot.
    vc_->actBtnRecPhoto();  // no frame yet: refused
    EXPECT_FALSE(vc_->shutter.b_VolumePhotoShutterFlg);
}

TEST_F(ShutterTest, StopDropsKeptFramesAndAWantedShot) {
    startCamera();
    loop_.runFor(0.5);
    vc_->actBtnRecPhoto();
    ASSERT_TRUE(vc_->shutter.b_ShutterClickFlg);
    // The camera stops before the next frame; the next camera runs at another size.
    cameraTimer_.invalidate();
    // Stopping drops the pending click, the busy flag, the composed image and the kept buffer.
    vc_->subCaptureStop();
    EXPECT_FALSE(vc_->shutter.b_ShutterClickFlg);
    EXPECT_FALSE(vc_->shutter.b_ShutterNextNGFlg);
    EXPECT_FALSE(vc_->shutter.captureSaveImage1);
    EXPECT_FALSE(vc_->shutter.imageBuffer_);
    startCamera(320, 240);
    // 0.02 s is short of the first 1/30 s tick and the old buffer is gone, so the next press is
    // refused and no photo follows.
    loop_.runFor(0.02);  // first frame of the new camera: nothing kept yet
    vc_->actBtnRecPhoto();
    EXPECT_FALSE(vc_->shutter.b_ShutterNextNGFlg);
    loop_.runFor(0.5);
    EXPECT_EQ(photosInLibrary(), 0u);
    // By now the new camera has delivered enough frames; a width of 320 shows the old 640-wide
    // buffer was not used.
    vc_->actBtnRecPhoto();
    loop_.runFor(0.5);
    ASSERT_EQ(photosInLibrary(), 1u);
    const auto asset = library_->newestAsset();
    EXPECT_EQ(asset->pixelWidth, 320) << "the photo comes from the new camera's frames";
}

TEST_F(ShutterTest, FirstAttemptCounterNeverGoesBelowZero) {
    startCamera();
    loop_.runFor(0.5);
    // The first completion is held, so the attempt counter stays at 1 while the test resets it.
    library_->holdNextCompletions(1);
    vc_->actBtnRecPhoto();
    loop_.runFor(0.1);
    EXPECT_EQ(vc_->shutter.i_PhotoRecCnt, 1);
    vc_->shutter.i_PhotoRecCnt = 0;  // as a return to the active state sets it
    library_->releaseHeldCompletions();
    loop_.runFor(0.1);
    // The late completion leaves the counter at 0 rather than taking it to -1, and frees the
    // shutter.
    EXPECT_EQ(vc_->shutter.i_PhotoRecCnt, 0);
    EXPECT_FALSE(vc_->shutter.b_ShutterNextNGFlg);
}

// A folder that refuses the photo (a sysfs folder refuses root as well) is named as the cause, not
// the free storage.
TEST_F(ShutterTest, APhotoTheFolderRefusesSaysTheFolderCannotBeWritten) {
    startCamera();
    loop_.runFor(0.5);
    const std::filesystem::path documents = sys::currentSandbox().documents;
    std::filesystem::remove_all(documents);
    // The documents folder becomes a link to /sys, which refuses new files, so writing the photo
    // fails before any library request.
    std::filesystem::create_directory_symlink("/sys", documents);
    vc_->actBtnRecPhoto();
    loop_.runFor(0.5);
    // Only the link is removed, and before the checks, so a failing ASSERT cannot leave it in
    // place.
    std::filesystem::remove(documents);
    // No library request is made, and the single alert names the denied folder.
    EXPECT_EQ(vc_->photoSave.requestCount, 0);
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(window_.alerts().front()->message, app::localized("Photo_Write_Denied_Msg"));
    EXPECT_EQ(vc_->shutter.i_PhotoRecCnt, 0);
}

TEST_F(ShutterTest, UnwritablePhotoIsReportedAsSuchAndAsksNothingOfTheLibrary) {
    startCamera();
    loop_.runFor(0.5);
    const std::filesystem::path documents = sys::currentSandbox().documents;
    std::filesystem::remove_all(documents);
    // A plain file where the documents folder should be makes the photo's write fail, so the
    // library is never asked.
    ASSERT_TRUE(common::subFileReWrite(documents.string(), "not a folder"));
    vc_->actBtnRecPhoto();
    loop_.runFor(0.5);
    EXPECT_EQ(vc_->photoSave.requestCount, 0);
    EXPECT_EQ(photosInLibrary(), 0u);
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(window_.alerts().front()->title, app::localized("Photo_Write_Error_Title"));
    EXPECT_EQ(window_.alerts().front()->message, app::localized("Photo_Write_Error_Msg"));
    EXPECT_FALSE(vc_->shutter.b_ShutterNextNGFlg);
    EXPECT_EQ(vc_->shutter.i_PhotoRecCnt, 0);
    // Once the folder is back the next press saves.
    std::filesystem::remove(documents);
    std::filesystem::create_directories(documents);
    vc_->actBtnRecPhoto();
    loop_.runFor(0.5);
    EXPECT_EQ(photosInLibrary(), 1u);
}

TEST_F(ShutterTest, BlinkCoversThePreviewUntilTheFrameIsTaken) {
    startCamera();
    loop_.runFor(0.5);
    vc_->actBtnRecPhoto();
    // The blink view is added over the preview at the press; a second later it has faded to alpha
    // 0.
    ASSERT_TRUE(vc_->shutter.uiShutterOnView1);
    EXPECT_EQ(vc_->shutter.uiShutterOnView1->superview(), vc_->preview.uiMovieView);
    loop_.runFor(1.0);
    EXPECT_DOUBLE_EQ(vc_->shutter.uiShutterOnView1->alpha(), 0.0);
}

}  // namespace
}  // namespace camera
