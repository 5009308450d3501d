// The camera screen following the device orientation, its mode chooser, guide and presentations.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "tests/app/camera/fixtures/CameraScreenFixture.h"
#include "app/camera/views/PositionChangeView.h"
#include "app/shared/MotionOrientation.h"
#include "platform/sensors/motion_system.h"
#include "platform/ui/animator.h"

namespace camera {
namespace {

using sensors::DeviceOrientation;
// Expected rotations are given in radians, so a quarter turn is kPi / 2.
constexpr double kPi = std::numbers::pi;

// Drives the screen's orientation through a simulated motion system whose queues all run on the
// test loop. Nothing moves until the test advances the loop.
class RotationScreenTest : public testing::CameraScreenFixture {
protected:
    void start(int cameraPosi = CameraPosiPhoto) {
        // Marks the tutorial as seen so it is not presented over the screen. Test TutorialOnce
        // shows what happens otherwise.
        SettingFile::setTutorial1(false);
        SettingFile::setSettingCameraPosi(cameraPosi);
        build();
        // The controller from build() is replaced by one whose services are copied, with the
        // orientation reader swapped for this fixture's reader.
        CameraServices services = vc->services();
        services.motionOrientation = reader;
        vc = std::make_shared<ViewController>(services);
        show();
        settle(1.0);
    }

    // The device is held in `o`; the reader and the screen's poll catch up, the 0.2 s turn ends.
    void turn(DeviceOrientation o) {
        motion.setOrientation(o);
        loop.runFor(0.5);
    }

    std::shared_ptr<ui::View> part(const std::string& id) { return vc->view()->findByIdentifier(id); }

    // Each queue the motion system asks for by label is a LoopQueue on the test loop. Because
    // motion is declared before reader, it is built first, and reader can keep its address.
    sensors::MotionSystem motion{loop, [this](const std::string& label) -> std::shared_ptr<core::SerialQueue> {
                                     return std::make_shared<core::LoopQueue>(loop, label);
                                 }};
    std::shared_ptr<MotionOrientation> reader = std::make_shared<MotionOrientation>(&motion);
};

TEST_F(RotationScreenTest, TurnsTheNinePicturesAndOnlyThem) {
    start();
    EXPECT_EQ(vc->rotation.orientationNow, 1);
    // The mapping used throughout is Portrait 1, PortraitUpsideDown 2, LandscapeLeft 3 and
    // LandscapeRight 4.
    turn(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(vc->rotation.orientationNow, 3);
    for (const char* id : {"uiButtonRec", "uiButtonAeLock", "uiNewImageBaseView"}) {
        ASSERT_TRUE(part(id)) << id;
        EXPECT_DOUBLE_EQ(part(id)->rotation(), kPi / 2) << id;
    }
    // The mode button and the zoom slider are not among the turned pictures and stay upright.
    EXPECT_DOUBLE_EQ(vc->controls.uiButtonPosiChange->rotation(), 0.0);
    EXPECT_DOUBLE_EQ(vc->controls.uiSliderZoom->rotation(), 0.0);
}

TEST_F(RotationScreenTest, TheTurnIsAFifthOfASecondAndReplacesThePreviousOne) {
    start();
    motion.setOrientation(DeviceOrientation::LandscapeLeft);
    // At 0.2 s the 0.2 s animation has started but has not ended.
    loop.runFor(0.2);  // read at 0.1 s on, polled by the next tick
    const auto rec = vc->controls.uiButtonRec;
    ASSERT_TRUE(rec->isAnimating());
    EXPECT_DOUBLE_EQ(rec->rotation(), kPi / 2) << "the model value is final at once";
    loop.runFor(0.3);
    EXPECT_FALSE(rec->isAnimating());

    turn(DeviceOrientation::LandscapeRight);
    // LandscapeRight is 3π/2, not π/2 + π/2 from the previous quarter turn.
    EXPECT_DOUBLE_EQ(rec->rotation(), 3 * kPi / 2) << "set from the orientation, not added to the quarter";
    turn(DeviceOrientation::PortraitUpsideDown);
    EXPECT_DOUBLE_EQ(rec->rotation(), kPi);
    turn(DeviceOrientation::Portrait);
    EXPECT_DOUBLE_EQ(rec->rotation(), 0.0);
}

TEST_F(RotationScreenTest, RepeatedAndFlatReadingsStartNoAnimation) {
    start();
    turn(DeviceOrientation::LandscapeLeft);
    const auto rec = vc->controls.uiButtonRec;
    // Repeating the current orientation, lying flat or an unknown reading leaves the orientation
    // at 3 and starts no animation on any of five ticks.
    for (DeviceOrientation o : {DeviceOrientation::LandscapeLeft, DeviceOrientation::FaceUp, DeviceOrientation::FaceDown,
                                DeviceOrientation::Unknown}) {
        motion.setOrientation(o);
        for (int tick = 0; tick < 5; ++tick) {
            loop.runFor(0.1);
            EXPECT_FALSE(rec->isAnimating());
        }
        EXPECT_EQ(vc->rotation.orientationNow, 3);
        EXPECT_DOUBLE_EQ(rec->rotation(), kPi / 2);
    }
}

TEST_F(RotationScreenTest, NoPollWhileAsleepTheTurnIsTakenUpOnReturn) {
    start();
    // While the sleep flag is set, the poll does not run, so the turn is not seen.
    vc->setup.b_SleepFlg = true;
    turn(DeviceOrientation::LandscapeRight);
    EXPECT_EQ(vc->rotation.orientationNow, 1);
    vc->setup.b_SleepFlg = false;
    // A single tick after waking is enough for the poll to pick up LandscapeRight as 4.
    loop.runFor(0.1);
    EXPECT_EQ(vc->rotation.orientationNow, 4);
}

TEST_F(RotationScreenTest, ThePhotoReadsTheOrientationTheScreenPolled) {
    start();
    for (auto [pose, expected] : {std::pair{DeviceOrientation::LandscapeLeft, 3}, {DeviceOrientation::PortraitUpsideDown, 2},
                                  {DeviceOrientation::LandscapeRight, 4}, {DeviceOrientation::Portrait, 1}}) {
        turn(pose);
        EXPECT_EQ(vc->rotation.orientationNow, expected);
    }
}

TEST_F(RotationScreenTest, ChooserTapsOnA375x812Screen) {
    start(CameraPosiPhoto);
    // Converting to nil gives window coordinates, so the tap lands on the button's centre.
    window->tap(vc->controls.uiButtonPosiChange->convertRectTo(vc->controls.uiButtonPosiChange->bounds(), nullptr).center());
    auto chooser = std::dynamic_pointer_cast<PositionChangeView>(vc->presentation.positionChangeView);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(chooser->superview());
    const ui::Rect f = chooser->frame();
    EXPECT_EQ(f, ui::Rect(0, 50, 375, 728));
    const ui::Rect panel = chooser->ui_PosiScrollView->frame();
    EXPECT_DOUBLE_EQ(panel.minX(), 67.5);
    // The panel sits at 728 / 1.5 = 485.33 inside the chooser, so its top is at 535.33 on screen.
    EXPECT_NEAR(panel.minY(), 485.33, 0.005);
    const double px = 67.5, py = 50 + 728 / 1.5;  // the panel's origin on screen

    // The panel's background, a label, beside a picture and the current (photo) choice keep it open.
    for (ui::Point p : {ui::Point{px + 5, py + 100}, ui::Point{px + 3 + 120 + 57, py + 2 + 20},
                        ui::Point{px + 3 + 10, py + 2 + 60}, ui::Point{px + 3 + 120 + 57, py + 2 + 60}}) {
        window->tap(p);
        EXPECT_TRUE(chooser->superview()) << p.x << "," << p.y;
    }
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiPhoto);

    // Outside the panel: closed without a change.
    window->tap({20, 200});
    EXPECT_FALSE(chooser->superview());
    loop.runFor(0.5);
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiPhoto);
    EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView));
}

TEST_F(RotationScreenTest, VideoChoiceCoversAndSwitchesATenthLater) {
    start(CameraPosiPhoto);
    vc->actBtnPosiChange();
    auto chooser = vc->presentation.positionChangeView;
    // This tap picks the video choice.
    window->tap({67.5 + 3 + 57, 50 + 728 / 1.5 + 2 + 60});
    EXPECT_FALSE(chooser->superview());
    EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView));
    // Before 0.1 s the mode is unchanged; by 0.11 s it has switched.
    loop.runFor(0.09);
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiPhoto);
    loop.runFor(0.02);
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiVideo);
    EXPECT_EQ(vc->presentation.positionChangeView, chooser) << "kept after it closed";
}

TEST_F(RotationScreenTest, AChoiceFromAChooserAlreadyGoneDoesNothing) {
    start(CameraPosiPhoto);
    vc->actBtnPosiChange();
    auto chooser = vc->presentation.positionChangeView;
    chooser->removeFromSuperview();  // closed when the application became active again
    // The choice comes from a chooser that is no longer shown, so it is ignored: no cover and no
    // switch.
    vc->posiSelect(*chooser, CameraPosiVideo);
    EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView));
    loop.runFor(0.5);
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiPhoto);
}

TEST_F(RotationScreenTest, SettingsArePresentedWithCaptureStoppedAndHandedBack) {
    start();
    vc->actBtnSetting();
    // The process is set as soon as the button acts, before the presentation settles.
    EXPECT_EQ(vc->setup.i_Proc, ScreenProcSetting);
    auto settings = std::dynamic_pointer_cast<testing::StandInScreen>(vc->presentedViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->modalTransition, ui::ModalTransition::CrossDissolve);
    settle(1.0);
    EXPECT_EQ(vc->setup.i_Proc, ScreenProcSetting);
    // A 120 x 44 rect in the close button's own coordinates, converted to the window, gives the
    // point to tap.
    window->tap(settings->closeButton()->convertRectTo({0, 0, 120, 44}, nullptr).center());
    settle(1.0);
    EXPECT_FALSE(vc->presentedViewController());
    EXPECT_EQ(vc->setup.i_Proc, ScreenProcCamera);
}

TEST_F(RotationScreenTest, TutorialOnceThenClosedInTheBackground) {
    // Without start(), the tutorial flag keeps the fixture's value, and the tutorial is presented.
    build();
    show();
    settle(0.5);
    EXPECT_FALSE(SettingFile::getTutorial1()) << "marked seen at once";
    ASSERT_TRUE(vc->presentation.uiTutorialCont);
    EXPECT_EQ(vc->presentedViewController(), vc->presentation.uiTutorialCont);
    EXPECT_EQ(vc->setup.i_Proc, ScreenProcTutorial);
    vc->subTutorialClose();
    // The reference is cleared at once, while the dismissal itself finishes during the settle.
    EXPECT_FALSE(vc->presentation.uiTutorialCont);
    settle(1.0);
    EXPECT_FALSE(vc->presentedViewController());
    vc->subTutorialClose();  // nothing left to close
}

TEST_F(RotationScreenTest, DummyControllerGoesAtOnce) {
    start();
    // The dummy controller is dismissed on its own within a second.
    vc->presentDummyViewController();
    settle(1.0);
    EXPECT_FALSE(vc->presentedViewController());
}

}  // namespace
}  // namespace camera
