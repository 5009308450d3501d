// A hand-off reaching the camera screen while it records in front: only one that changes the mode
// or the camera ends the recording, and then as the stop button does, with the movie saved.
#include <gtest/gtest.h>

#include <string>

#include "app/InstanceHandoff.h"
#include "app/shared/AppDelegate.h"
#include "tests/app/camera/fixtures/VideoScreenFixture.h"

namespace {

using camera::videotest::VideoScreen;
using sys::Handoff;

// One hand-off reaching a screen that is already recording, and what it must leave: whether the
// recording stops, and the camera position and device afterward.
struct Case {
    const char* label;
    Handoff handoff;
    // Empty means no launch mode is waiting when the hand-off arrives.
    std::string launchMode;  // what a launcher left before opening the URL
    bool stops;
    int posi;
    int dev;
};

TEST(InstanceHandoffScreen, OnlyAHandoffThatChangesSomethingEndsTheRecording) {
    const Case cases[] = {
        {"a second start", {}, "", false, camera::CameraPosiVideo, camera::CameraDevBack},
        {"the URL alone", {Handoff::Kind::Url, "tarvocamerahd://"}, "", false, camera::CameraPosiVideo, camera::CameraDevBack},
        {"the launcher's video button", {Handoff::Kind::Url, "tarvocamerahd://"}, "video", false, camera::CameraPosiVideo,
         camera::CameraDevBack},
        {"back camera video", {Handoff::Kind::QuickAction, "ITEM_2"}, "", false, camera::CameraPosiVideo, camera::CameraDevBack},
        {"the launcher's photo button", {Handoff::Kind::Url, "tarvocamerahd://"}, "photo", true, camera::CameraPosiPhoto,
         camera::CameraDevBack},
        {"selfie photo", {Handoff::Kind::QuickAction, "ITEM_1"}, "", true, camera::CameraPosiPhoto, camera::CameraDevFront},
    };
    // Each case builds its own screen and starts its own recording, so no case inherits state from
    // the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string launchMode;
        camera::testing::HarnessOptions options;
        options.configureServices = [&launchMode](camera::CameraServices& services) {
            // std::exchange hands back the stored mode and leaves it empty, so only the first read
            // sees it; the check that launchMode is empty afterward depends on this.
            services.takeAppGroupMode = [&launchMode] { return std::exchange(launchMode, std::string()); };
        };
        VideoScreen screen(options);
        screen.application_.setDelegate(std::make_shared<AppDelegate>(screen.application_));
        screen.show();
        // If showing the screen failed fatally, stopping here keeps the loop from using a screen
        // that never came up.
        if (::testing::Test::HasFatalFailure()) return;
        auto& vc = *screen.vc_;
        vc.actBtnRec();
        // The 1.5 seconds let the recording get under way before the hand-off arrives.
        screen.run(1.5);
        ASSERT_TRUE(screen.recording());

        // Set only after the screen is up, so the mode is read by the hand-off's activation and
        // not by the first start.
        launchMode = c.launchMode;
        bool broughtToFront = false;
        app::applyHandoff(screen.application_, c.handoff, [&broughtToFront] { broughtToFront = true; });
        // The 3 seconds give a stopping case time to finish its save.
        screen.run(3.0);
        EXPECT_TRUE(broughtToFront);
        EXPECT_EQ(screen.application_.state(), sys::ApplicationState::Active);
        EXPECT_EQ(screen.recording(), !c.stops);
        EXPECT_EQ(vc.video.b_RecFlg, !c.stops);
        // A stopped recording must be saved as the first movie, IMG_0001.MOV; a continuing one
        // must have saved nothing yet.
        EXPECT_EQ(std::filesystem::exists(screen.pictures() / "IMG_0001.MOV"), c.stops) << "saved as by the stop button";
        EXPECT_EQ(vc.setup.i_NowCameraPosi, c.posi);
        EXPECT_EQ(vc.setup.i_CameraDev, c.dev);
        // The menu is back to none, so the quick action was applied and then cleared, not applied
        // again.
        EXPECT_EQ(SettingFile::get3DMenuProc(), MenuProcNone) << "applied once";
        EXPECT_TRUE(launchMode.empty()) << "taken";
        // Only a stopping case checks the save result, and that the capture device moved to the
        // camera the case names.
        if (c.stops) {
            EXPECT_EQ(vc.video.i_VideoSaveError, camera::VideoSaveOK);
            EXPECT_EQ(vc.capture.captureDevice->position(),
                      c.dev == camera::CameraDevFront ? capture::Position::Front : capture::Position::Back);
        }
    }
}

}  // namespace
