// Tap focus on the camera screen: the opening single shot, the tap lock through a click on the
// preview, the square, the release by tilting, and what a camera switch or a recording does to it.
#include <cmath>
#include <numbers>

#include "app/shared/ResourceFiles.h"
#include "tests/app/camera/fixtures/FocusChecks.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"

namespace camera::testing {
namespace {

using sensors::Attitude;

class FocusScenario : public ::testing::Test {
protected:
    static HarnessOptions withDeviceMotion() {
        HarnessOptions options;
        options.deviceMotion = true;
        return options;
    }
    FocusScenario() : h(makeTempHome(), true, withDeviceMotion()) {}

    void SetUp() override {
        // The controls' pictures by name.
        app::installResources("en");
        h.motion().setAttitude(upright());
        h.showScreen(3.0);
        ASSERT_TRUE(vc().preview.videoPreviewLayer);
        ASSERT_TRUE(device());
    }

    ViewController& vc() { return *h.vc_; }
    const std::shared_ptr<capture::Device>& device() { return vc().capture.captureDevice; }
    static Attitude upright() { return Attitude::fromEuler(0, std::numbers::pi / 2, 0.7); }

    // A click at a point of the preview container, through the window as a user's.
    void click(core::Point inMovieView) {
        const core::Point at = vc().preview.uiMovieView->convertPointTo(inMovieView, nullptr);
        h.window_->tap(at);
        h.run(0.01);
    }
    core::Point layerCentre() {
        const core::Rect f = vc().preview.videoPreviewLayer->frame();
        return f.center();
    }
    bool locked() { return !vc().focus.b_AutoFocusModeFlg; }

    ScreenHarness h;
};

TEST_F(FocusScenario, OpensWithASingleShotAtTheCentreThenContinuous) {
    EXPECT_TRUE(vc().focus.b_AutoFocusModeFlg);
    EXPECT_FALSE(vc().focus.b_InitAutoFocusFlg);
    EXPECT_EQ(device()->focusMode(), capture::FocusMode::ContinuousAutoFocus);
    EXPECT_EQ(device()->focusPointOfInterest(), (core::Point{0.5, 0.5}));
    EXPECT_TRUE(vc().focus.b_AdjustingFocusNotificationFlg);

    // Back to automatic: the square shows at the centre while the lens moves, then goes.
    vc().subReturnCameraDisplay();
    EXPECT_TRUE(vc().focus.b_InitAutoFocusFlg);
    EXPECT_EQ(device()->focusMode(), capture::FocusMode::AutoFocus);
    h.run(0.25);
    ASSERT_TRUE(vc().focus.uiFocusView);
    EXPECT_GT(vc().focus.uiFocusView->alpha(), 0.5);
    const core::Rect movie = vc().preview.uiMovieView->frame();
    EXPECT_EQ(vc().focus.uiFocusView->center(), (core::Point{movie.width() / 2, movie.height() / 2}));
    h.run(2.0);
    EXPECT_EQ(vc().focus.uiFocusView->alpha(), 0.0);
    EXPECT_EQ(device()->focusMode(), capture::FocusMode::ContinuousAutoFocus);
}

TEST_F(FocusScenario, AClickOnThePreviewLocksFocusThere) {
    const core::Rect f = vc().preview.videoPreviewLayer->frame();
    const core::Point p{f.minX() + f.width() * 0.2, f.minY() + f.height() * 0.3};
    click(p);
    EXPECT_TRUE(locked());
    EXPECT_TRUE(vc().focus.focusTimer.isValid());
    EXPECT_EQ(device()->focusMode(), capture::FocusMode::AutoFocus);
    EXPECT_TRUE(focusesAt(vc(), p));
    // The lock square stands where the click was, with the lock picture.
    EXPECT_EQ(vc().focus.uiFocusView->center(), p);
    EXPECT_EQ(vc().focus.uiFocusMark->backgroundImage().name(), "MoxeltaFocusLock02.png");
    h.run(0.2);
    EXPECT_GT(vc().focus.uiFocusView->alpha(), 0.3);
    // Settled: the observation ends, the device holds the focus, the square fades.
    h.run(1.0);
    EXPECT_FALSE(vc().focus.b_AdjustingFocusNotificationFlg);
    EXPECT_EQ(device()->adjustingFocus().observerCount(), 0u);
    EXPECT_EQ(vc().focus.uiFocusView->alpha(), 0.0);
    EXPECT_TRUE(locked());
}

TEST_F(FocusScenario, TheTapMapsThroughThePreviewsCrop) {
    // Near the top left corner of a cropped preview: the plain formula would say (0, 1).
    const core::Rect f = vc().preview.videoPreviewLayer->frame();
    click({f.minX() + 2, f.minY() + 2});
    const core::Point poi = device()->focusPointOfInterest();
    const core::Point naive{2 / f.height(), 1 - 2 / f.width()};
    const auto placement = vc().preview.videoPreviewLayer->layer().mapping(vc().preview.videoPreviewLayer->bounds());
    ASSERT_FALSE(placement.isEmpty());
    if (placement.place.source.size != placement.shown) {
        EXPECT_GT(std::fabs(poi.y - naive.y) + std::fabs(poi.x - naive.x), 0.01);
    }
    const core::Point back = vc().preview.videoPreviewLayer->pointForCaptureDevicePointOfInterest(poi);
    EXPECT_NEAR(back.x, 2, 1e-6);
    EXPECT_NEAR(back.y, 2, 1e-6);
}

TEST_F(FocusScenario, TapsOutsideOrOnTheEdgeOfThePreviewDoNothing) {
    const core::Rect f = vc().preview.videoPreviewLayer->frame();
    for (core::Point p : {core::Point{f.minX(), f.midY()}, core::Point{f.midX(), f.minY()},
                          core::Point{f.maxX(), f.midY()}, core::Point{f.midX(), f.maxY()}}) {
        EXPECT_FALSE(vc().subTapOkAreaCheck(p)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(vc().subTapOkAreaCheck(f.center()));
}

TEST_F(FocusScenario, RepeatedTapsKeepOneObservation) {
    for (int i = 0; i < 5; ++i) click(layerCentre());
    EXPECT_EQ(device()->adjustingFocus().observerCount(), 1u);
    h.run(1.0);
    EXPECT_EQ(device()->adjustingFocus().observerCount(), 0u);
    vc().subReturnCameraDisplay();
    vc().subReturnCameraDisplay();
    EXPECT_EQ(device()->adjustingFocus().observerCount(), 1u);
}

TEST_F(FocusScenario, TiltBeyondTheBoundReleasesPerAxis) {
    struct Case {
        char axis;
        double radians;
        bool released;
    };
    const Case cases[] = {
        {'y', 0.25, false}, {'y', 0.35, true}, {'y', -0.35, true}, {'x', 0.25, false},
        {'x', -0.35, true}, {'z', 0.35, false}, {'z', 2.0, false},
    };
    for (const Case& c : cases) {
        h.motion().setAttitude(upright());
        h.run(0.5);
        click(layerCentre());
        ASSERT_TRUE(locked());
        h.motion().setAttitude(upright().turnedAboutDeviceAxis(c.axis, c.radians));
        h.run(1.1);  // a device-motion sample and two checks
        EXPECT_EQ(!locked(), c.released) << c.axis << " " << c.radians;
        EXPECT_EQ(vc().focus.focusTimer.isValid(), !c.released) << c.axis << " " << c.radians;
        vc().subReturnCameraDisplay();
        h.run(1.0);
    }
}

TEST_F(FocusScenario, ASecondTapTakesANewReference) {
    click(layerCentre());
    h.motion().setAttitude(upright().turnedAboutDeviceAxis('y', 0.2));
    h.run(1.0);
    click(layerCentre());
    // 0.4 from the first tap, 0.2 from the second: still held.
    h.motion().setAttitude(upright().turnedAboutDeviceAxis('y', 0.4));
    h.run(1.1);
    EXPECT_TRUE(locked());
}

TEST_F(FocusScenario, WithoutDeviceMotionTheLockHoldsAndNothingBreaks) {
    vc().focus.cmManager->stopDeviceMotionUpdates();
    vc().subCMMotion_Init();
    click(layerCentre());
    EXPECT_FALSE(vc().focus.c_ReferenceAttitude1);
    h.motion().setAttitude(upright().turnedAboutDeviceAxis('x', 1.0));
    h.run(2.0);
    EXPECT_TRUE(locked());
    // Motion starts late: its first attitude becomes the reference, later tilts count from it.
    vc().subCMMotion_Start();
    h.run(1.1);
    EXPECT_TRUE(locked());
    ASSERT_TRUE(vc().focus.c_ReferenceAttitude1);
    h.motion().setAttitude(upright());
    h.run(1.1);
    EXPECT_FALSE(locked());
}

TEST_F(FocusScenario, ACameraSwitchEndsTheLock) {
    click(layerCentre());
    ASSERT_TRUE(locked());
    std::weak_ptr<capture::Device> old = device();
    vc().actBtnChange();
    h.run(3.0);
    EXPECT_FALSE(locked());
    EXPECT_FALSE(vc().focus.focusTimer.isValid());
    EXPECT_NE(device(), old.lock());
    EXPECT_EQ(vc().setup.i_CameraDev, CameraDevFront);
    // The old device keeps no observer of ours.
    if (auto gone = old.lock()) {
        EXPECT_EQ(gone->adjustingFocus().observerCount(), 0u);
    }
}

TEST_F(FocusScenario, ARecordingHoldsTheLockWhateverTheMotion) {
    click(layerCentre());
    vc().subFocusModeLocked(core::Point{0, 0}, true);  // the start of a recording in tap-lock mode
    EXPECT_FALSE(vc().focus.focusTimer.isValid());
    h.motion().setAttitude(upright().turnedAboutDeviceAxis('y', 1.2));
    h.run(2.0);
    EXPECT_TRUE(locked());
}

}  // namespace
}  // namespace camera::testing
