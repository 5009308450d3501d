// The thumbnail, its change observer, the authorisation, the way into the library browser and the
// alert queue, on the camera screen with a real library below a temporary home.
#include <gtest/gtest.h>

#include "tests/app/camera/fixtures/RecoveryMedia.h"
#include "tests/app/camera/fixtures/RecoveryScreenFixture.h"
#include "app/camera/views/CameraRollScreen.h"
#include "app/camera/screen/CameraSeams.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"

namespace camera::testing {
namespace {

// Adds two helpers to the screen fixture: one puts a real asset into the library before or after
// the screen is shown, and one reaches the thumbnail view.
class LibraryScreenTest : public RecoveryScreenFixture {
protected:
    // Authorizes the library first so the change request is accepted. It then creates one 320 x
    // 240 JPEG asset whose shade lets tests tell a later photo from an earlier one. Because
    // ASSERT_TRUE sits in a void helper, a failure only leaves the helper; the calling test goes
    // on.
    void addPhoto(std::uint8_t shade = 90) {
        authorizeLibrary();
        // The completion writes this local through a reference, so the loop has to deliver that
        // callback before the helper returns.
        bool done = false;
        library_->performChanges(
            [bytes = smallJpeg(shade, 320, 240)](photos::ChangeRequests& r) { r.createAssetFromImageData(bytes); },
            [&done](bool ok, const photos::Error& e) {
                EXPECT_TRUE(ok) << e.message;
                done = true;
            });
        // A tenth of a second is enough for the change and its completion to run on the test loop.
        run(0.1);
        ASSERT_TRUE(done);
    }
    // Dereferences the controls' image view, so call it only after showScreen has built the
    // screen.
    const ui::ImageView& thumb() { return *vc_->controls.uiNewImageView; }
};

TEST_F(LibraryScreenTest, EmptyLibraryShowsNothingAndRefusesTaps) {
    showScreen();
    // The change observer is registered even when the library holds no assets.
    EXPECT_TRUE(vc_->library.b_PHAssetObserverFlg);
    EXPECT_EQ(vc_->library.i_PHAssetCount, 0);
    EXPECT_TRUE(thumb().image().empty());
    // With no asset, the tap neither moves the screen to the library browser nor puts up the
    // saving cover.
    vc_->tapNewImageViewTap();
    EXPECT_EQ(vc_->setup.i_Proc, ScreenProcCamera);
    EXPECT_FALSE(vc_->library.uiBlackViewSaving);
}

TEST_F(LibraryScreenTest, NewestAssetIsTheThumbnailAndChangesRefreshIt) {
    addPhoto();
    addPhoto();
    showScreen();
    // Both assets are counted once the screen fetches on its first appearance.
    EXPECT_EQ(vc_->library.i_PHAssetCount, 2);
    EXPECT_FALSE(thumb().image().empty());
    // Aspect fill of 320 x 240 at 100 x 100.
    EXPECT_EQ(thumb().image().pixelHeight(), 100);
    // The scale is max(100/320, 100/240) = 0.4167, so the width is 320 x 0.4167 = 133.3, cut to
    // 133.
    EXPECT_EQ(thumb().image().pixelWidth(), 133);
    // With two assets the next movie name is IMG_0003.MOV; with the third asset below it becomes
    // IMG_0004.MOV.
    EXPECT_EQ(vc_->video.s_NextVideoFileName, "IMG_0003.MOV");

    // A shot dims the thumbnail; the new asset brings it back with the pop-in.
    const ui::Rect frame = thumb().frame();
    // This copies what a shot does: the thumbnail is dimmed to 0.4, and the flag is set by hand so
    // the tap check refuses until the library reports the new asset.
    vc_->subNewImageBlack();
    vc_->library.b_NewImageChangeFlg = true;
    EXPECT_DOUBLE_EQ(thumb().alpha(), 0.4);
    EXPECT_FALSE(vc_->subNewImageViewTapCheck());
    addPhoto(200);
    EXPECT_EQ(vc_->library.i_PHAssetCount, 3);
    // The observer's change callback clears the flag within addPhoto's tenth of a second.
    EXPECT_FALSE(vc_->library.b_NewImageChangeFlg);
    // Half a second lets the pop-in animation finish, so both the alpha and the frame are read at
    // their final values.
    run(0.5);
    EXPECT_DOUBLE_EQ(thumb().alpha(), 1.0);
    EXPECT_EQ(thumb().frame(), frame);
    EXPECT_TRUE(vc_->subNewImageViewTapCheck());
    EXPECT_EQ(vc_->video.s_NextVideoFileName, "IMG_0004.MOV");
}

TEST_F(LibraryScreenTest, NameOnlyFetchLeavesTheThumbnailAlone) {
    addPhoto();
    showScreen();
    const ui::Image before = thumb().image();
    // An unrelated name is planted so the test can see the fetch overwrite it.
    vc_->video.s_NextVideoFileName = "IMG_0500.MOV";
    vc_->subGetPHAssetNew(true);
    // The same surface shows the image view kept its old image rather than being given a new one.
    EXPECT_EQ(thumb().image().surface(), before.surface());
    EXPECT_EQ(vc_->video.s_NextVideoFileName, "IMG_0002.MOV");
}

TEST_F(LibraryScreenTest, FinallyFailedSaveLightsTheThumbnailAgain) {
    addPhoto();
    showScreen();
    vc_->subNewImageBlack();
    vc_->library.b_NewImageChangeFlg = true;
    EXPECT_FALSE(vc_->subNewImageViewTapCheck());
    // The final failure restores both the alpha and the tap, even though no new asset arrived.
    vc_->subNewImageSaveFailed();
    EXPECT_DOUBLE_EQ(thumb().alpha(), 1.0);
    EXPECT_TRUE(vc_->subNewImageViewTapCheck());
}

TEST_F(LibraryScreenTest, PhotoWhoseRequestsAllFailLeavesTheThumbnailLitAndOpen) {
    addPhoto();
    SettingFile::setSettingCameraPosi(CameraPosiPhoto);
    showScreen();
    // The next six library requests all fail.
    library_->failNextRequests(6);
    vc_->subShutterShot();
    run(0.2);
    EXPECT_DOUBLE_EQ(thumb().alpha(), 0.4);
    EXPECT_FALSE(vc_->subNewImageViewTapCheck());
    // Ten seconds lets every attempt run out before the alert is read.
    run(10.0);
    EXPECT_EQ(frontMessage(), app::localized("Photos_Non_Msg"));
    EXPECT_DOUBLE_EQ(thumb().alpha(), 1.0);
    EXPECT_TRUE(vc_->subNewImageViewTapCheck());
}

TEST_F(LibraryScreenTest, MovieWhoseRequestsAllFailLeavesTheThumbnailLitAndOpen) {
    addPhoto();
    SettingFile::setSettingCameraPosi(CameraPosiVideo);
    showScreen();
    // The next five library requests fail, covering the movie's save.
    library_->failNextRequests(5);
    vc_->actBtnRec();
    // A one-second recording between the two presses gives the save a movie to work on.
    run(1.0);
    vc_->actBtnRec();
    run(0.1);
    EXPECT_DOUBLE_EQ(thumb().alpha(), 0.4);
    run(5.0);
    // Recording processing is over once the save gives up.
    EXPECT_FALSE(vc_->video.b_RecNowProc);
    EXPECT_DOUBLE_EQ(thumb().alpha(), 1.0);
    EXPECT_TRUE(vc_->subNewImageViewTapCheck());
}

TEST_F(LibraryScreenTest, ObserverGoesWithTheScreen) {
    showScreen();
    EXPECT_TRUE(vc_->library.photoLibraryObserver.isActive());
    std::weak_ptr<ViewController> weak = vc_;
    window_.reset();
    vc_.reset();
    // Pending loop tasks run here so that any deferred work holding the controller is released
    // before the weak pointer is checked.
    loop_.runPending();
    EXPECT_TRUE(weak.expired());
    // Adding an asset after the screen is gone must not reach a destroyed controller.
    addPhoto();  // no observer left to call
}

TEST_F(LibraryScreenTest, DeniedAccessShowsTheAlertWithTheSettingsButton) {
    library_->setAuthorizationAnswer(photos::AuthorizationStatus::Denied);
    // Asked once: denied. The next screen finds the status denied and tells.
    bool asked = false;
    // The status is asked for and denied before the screen appears, so the screen finds it already
    // denied instead of asking again.
    library_->requestAuthorization([&](photos::AuthorizationStatus) { asked = true; });
    run(0.1);
    ASSERT_TRUE(asked);
    showScreen();
    EXPECT_EQ(frontMessage(), app::localized("Photos_Non_Msg3"));
    // The second button of the alert opens the system settings URL.
    ASSERT_TRUE(press(1));
    EXPECT_EQ(opener_->opened(), std::vector<std::string>{kOpenSettingsURL});
    EXPECT_EQ(vc_->library.i_PHAssetCount, 0);
}

// Here the status is still undecided when the screen appears, so the screen's own request is the
// one answered Denied. In that case it shows no alert and starts neither a fetch nor the observer.
TEST_F(LibraryScreenTest, RefusedFirstRequestStartsNothing) {
    library_->setAuthorizationAnswer(photos::AuthorizationStatus::Denied);
    showScreen();
    EXPECT_EQ(frontAlert(), nullptr);
    EXPECT_EQ(vc_->library.i_PHAssetCount, 0);
    EXPECT_FALSE(vc_->library.photoLibraryObserver.isActive());
}

TEST_F(LibraryScreenTest, TapOpensTheBrowserOnceAndItsCloseButtonComesBack) {
    addPhoto();
    showScreen();
    vc_->tapNewImageViewTap();
    EXPECT_EQ(vc_->setup.i_Proc, ScreenProcCameraRoll);
    // The cover goes up at half alpha as soon as the tap is accepted, before the browser is
    // presented.
    ASSERT_TRUE(vc_->library.uiBlackViewSaving);
    EXPECT_DOUBLE_EQ(vc_->library.uiBlackViewSaving->alpha(), 0.5);
    vc_->tapNewImageViewTap();  // a second tap while opening is ignored
    run(0.1);
    auto browser = std::dynamic_pointer_cast<StandInBrowser>(vc_->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->modalTransition, ui::ModalTransition::CrossDissolve);
    EXPECT_EQ(vc_->library.CameraRollCont, browser);
    run(1.0);
    // This holds both when there is no session and when the session is stopped.
    EXPECT_FALSE(vc_->capture._captureSession && vc_->capture._captureSession->isRunning());

    // The flag is set before the close so the camera screen reads it when the browser is
    // dismissed.
    browser->out_VideoPlayFlg = true;
    browser->closeButton()->sendActions(ui::ControlEvent::TouchUpInside);
    run(1.0);
    EXPECT_EQ(vc_->presentedViewController(), nullptr);
    EXPECT_FALSE(vc_->library.uiBlackViewSaving);
    EXPECT_TRUE(vc_->library.cameraRollVideoPlayed);
}

TEST(LibraryScreenAloneTest, WithoutTheOtherScreensTheThumbnailAndSettingsOpenNothing) {
    HarnessOptions options;
    options.libraryStatus = photos::AuthorizationStatus::Authorized;
    options.standInScreens = false;
    ScreenHarness h(makeTempHome(), true, options);
    h.library_->performChanges([bytes = smallJpeg(90, 320, 240)](photos::ChangeRequests& r) { r.createAssetFromImageData(bytes); },
                               {});
    h.showScreen();
    ASSERT_EQ(h.vc_->library.i_PHAssetCount, 1);
    h.vc_->tapNewImageViewTap();
    h.vc_->actBtnSetting();
    h.run(1.0);
    EXPECT_FALSE(h.vc_->presentedViewController());
    EXPECT_EQ(h.vc_->setup.i_Proc, ScreenProcCamera);
    EXPECT_FALSE(h.vc_->library.uiBlackViewSaving);
    EXPECT_TRUE(h.vc_->capture._captureSession && h.vc_->capture._captureSession->isRunning());
}

TEST_F(LibraryScreenTest, AlertsQueueAndReachTheWindowWhileAnotherScreenIsInFront) {
    addPhoto();
    showScreen();
    // Two alerts raised back to back are shown one at a time, in the order they were raised.
    vc_->subSaveEndMsg();
    vc_->subCameraNonMsg();
    EXPECT_EQ(frontMessage(), app::localized("Save_End_Msg"));
    ASSERT_TRUE(press(0));
    EXPECT_EQ(frontMessage(), app::localized("Camera_Non_Msg"));
    ASSERT_TRUE(press(0));

    vc_->tapNewImageViewTap();
    run(1.0);
    ASSERT_TRUE(vc_->presentedViewController());
    // While the browser is in front, the alert is still put up and becomes the front one.
    vc_->subSaveErrorMsg();
    EXPECT_EQ(frontMessage(), app::localized("Save_Error_Msg"));
}

TEST_F(LibraryScreenTest, DeniedMicrophoneAlertOnceAtTheFirstAppearance) {
    showScreen();
    // The fixture's audio authorization produces no alert on the first appearance.
    EXPECT_EQ(frontAlert(), nullptr);
    cameras_->setAuthorizationStatus(capture::MediaType::Audio, capture::Authorization::Denied);
    EXPECT_FALSE(vc_->subMicAccessCheck());
    vc_->subMicAccessCheck2();
    EXPECT_EQ(frontMessage(), app::localized("Mic_Non_Msg"));
    ASSERT_TRUE(press(1));
    EXPECT_EQ(opener_->opened(), std::vector<std::string>{kOpenSettingsURL});
    // A second check after the alert was answered shows nothing.
    vc_->subMicAccessCheck2();
    EXPECT_EQ(frontAlert(), nullptr);
}

}  // namespace
}  // namespace camera::testing
