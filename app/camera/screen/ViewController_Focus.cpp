// Focus: automatic focus at the centre, the tap lock, the focus square and its release by motion.
#include "app/camera/screen/ViewController.h"
#include "app/camera/rules/FocusMotion.h"
#include "platform/sensors/motion_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"

namespace camera {

namespace {
constexpr double kFocusSquareSize = 110;
// The same duration serves the fade in or out and each blink step.
constexpr double kFocusAnimeSeconds = 0.3;
// How often a tap lock checks whether the phone has moved away.
constexpr double kFocusLockCheckSeconds = 0.5;
// About three attitude samples a second, enough for the half-second lock check.
constexpr double kDeviceMotionInterval = 1.0 / 3.0;
}  // namespace

// Maps a point in the movie view's coordinates to the device's unit point of interest. The point
// is first shifted by the layer's origin, because the layer may sit offset inside the container.
core::Point ViewController::subFocusPointOfInterest(core::Point p) const {
    const auto& layer = preview.videoPreviewLayer;
    if (layer) {
        const core::Rect f = layer->frame();
        return layer->captureDevicePointOfInterestForPoint(core::Point{p.x - f.minX(), p.y - f.minY()});
    }
    // No layer yet: the container taken as the picture, turned a quarter from the sensor.
    const core::Rect b = preview.uiMovieView ? preview.uiMovieView->bounds() : core::Rect{};
    // Empty bounds would divide by zero, so the centre is returned.
    if (b.isEmpty()) return {0.5, 0.5};
    // Worked case: bounds 300x400 and p = (75, 100) give y = 0.25 and x = 100/400 = 0.25. The
    // result is (0.25, 0.75) for the back camera and (0.25, 0.25) for the front, which is
    // mirrored.
    const double y = p.x / b.width();
    return {p.y / b.height(), setup.i_CameraDev == CameraDevFront ? y : 1.0 - y};
}

// Starts a single-shot focus at p and watches its progress; adjustingFocusChanged then handles the
// end of the run. If the device cannot be configured, nothing happens and any square already shown
// stays.
void ViewController::subSetFocus(core::Point p) {
    const auto& device = capture.captureDevice;
    if (!device || !device->lockForConfiguration()) return;
    if (device->isFocusPointOfInterestSupported() && device->isFocusModeSupported(capture::FocusMode::AutoFocus)) {
        device->setFocusPointOfInterest(subFocusPointOfInterest(p));
        device->setFocusMode(capture::FocusMode::AutoFocus);
        observeAdjustingFocus();
    } else {
        // The device cannot focus on a point, so the square is faded out instead of waiting for a
        // run that will never come.
        subFocusViewDisp(false, core::Point{0, 0}, false);
    }
    device->unlockForConfiguration();
}

// Continuous focus always aims at the sensor centre (0.5, 0.5), whatever point the single shot
// used.
void ViewController::subAutoFocus() {
    const auto& device = capture.captureDevice;
    if (!device || !device->lockForConfiguration()) return;
    // A lens position the manual panel holds wins over automatic focus.
    if (!manual.b_ManualAfFlg && device->isFocusPointOfInterestSupported() &&
        device->isFocusModeSupported(capture::FocusMode::ContinuousAutoFocus)) {
        device->setFocusPointOfInterest(core::Point{0.5, 0.5});
        device->setFocusMode(capture::FocusMode::ContinuousAutoFocus);
        observeAdjustingFocus();
    }
    device->unlockForConfiguration();
}

void ViewController::subReturnCameraDisplay() {
    // Stops the motion check before auto mode resumes, so a stale timer cannot call timerFocusLock
    // later.
    focus.focusTimer.invalidate();
    focus.b_AutoFocusModeFlg = true;
    subInitAutoFocus();
}

void ViewController::subInitAutoFocus() {
    // The flag is set even when the manual panel returns early below. Then the next end of a focus
    // run still switches to continuous focus if auto mode is on.
    focus.b_InitAutoFocusFlg = true;
    // A return to automatic focus that the user did not ask for (a reconfiguration, a recording,
    // the phone moved) leaves the lens where the manual panel or a tap under it holds it.
    if (manual.b_ManualAfFlg) {
        subFocusViewDisp(false, core::Point{0, 0}, false);
        return;
    }
    const core::Rect f = preview.uiMovieView ? preview.uiMovieView->frame() : core::Rect{};
    // The centre comes from the frame size, so the point is in the movie view's own coordinates,
    // as subSetFocus expects.
    subSetFocus(core::Point{f.width() / 2, f.height() / 2});
}

bool ViewController::subTapOkAreaCheck(core::Point p) const {
    if (!preview.videoPreviewLayer) return false;
    const core::Rect f = preview.videoPreviewLayer->frame();
    // The test is strict: a tap exactly on the layer's edge is refused. With no layer, every tap
    // is refused.
    return f.minY() < p.y && p.y < f.maxY() && f.minX() < p.x && p.x < f.maxX();
}

void ViewController::tapFocusTap(ui::GestureRecognizer& recognizer) {
    const auto& device = capture.captureDevice;
    if (!device || !device->isFocusModeSupported(capture::FocusMode::AutoFocus)) return;
    // The tap is read in the movie view's coordinates, the same space as the layer frame it is
    // tested against.
    const core::Point p = recognizer.locationInView(preview.uiMovieView.get());
    if (subTapOkAreaCheck(p)) subFocusModeLocked(p, video.b_RecFlg);
}

// Leaves auto mode so the tapped focus is kept. A point of (0, 0) re-locks without moving focus or
// showing the square.
void ViewController::subFocusModeLocked(core::Point p, bool recFlg) {
    const auto& device = capture.captureDevice;
    if (!device || !device->isFocusModeSupported(capture::FocusMode::AutoFocus)) return;
    focus.b_AutoFocusModeFlg = false;
    focus.b_AutoFocusProcFlg = false;
    if (p.x != 0 || p.y != 0) {
        subFocusViewDisp(true, p, false);
        subSetFocus(p);
    }
    // While recording, no reference attitude is taken and no timer runs, so motion can never
    // release this lock.
    if (recFlg) {
        // Held for the whole recording, however the phone moves.
        focus.focusTimer.invalidate();
        return;
    }
    // Each tap takes a fresh reference attitude. The repeating check starts only if none is
    // running, so quick repeat taps share one timer.
    subCMMotion_Set();
    if (!focus.focusTimer.isValid())
        focus.focusTimer = services_.loop.scheduleRepeating(kFocusLockCheckSeconds, [this] { timerFocusLock(); });
}

// Runs every 0.5 s while a tap lock holds. It returns to auto focus only once
// movedAwayFromReference reports that the phone has left the tapped attitude.
void ViewController::timerFocusLock() {
    if (!subCMMotion_Check()) return;
    subReturnCameraDisplay();
    focus.focusTimer.invalidate();
}

void ViewController::adjustingFocusChanged(bool adjusting) {
    if (adjusting) {
        // Auto runs without the manual panel show the centred blinking square, and only once per
        // run: b_AutoFocusProcFlg stays set until the run ends.
        if (focus.b_AutoFocusModeFlg && !manual.b_ManualAfFlg && !focus.b_AutoFocusProcFlg) {
            subFocusViewDisp(true, core::Point{0, 0}, true);
            focus.b_AutoFocusProcFlg = true;
        }
        return;
    }
    // In auto mode the first settled run after subInitAutoFocus hands over to continuous focus.
    // Each later end just re-arms the square for the next run.
    if (focus.b_AutoFocusModeFlg) {
        if (focus.b_InitAutoFocusFlg) {
            // The opening single shot is over: continuous focus takes over.
            focus.b_InitAutoFocusFlg = false;
            subAutoFocus();
        } else {
            focus.b_AutoFocusProcFlg = false;
        }
    } else {
        // The tap's focus has settled; the device keeps it.
        stopObservingAdjustingFocus();
    }
    // The square fades out at the point it was last shown, whichever branch ran.
    subFocusViewDisp(false, core::Point{0, 0}, false);
}

// Built lazily by subFocusViewDisp. Without a movie view nothing is built, and the display call
// then returns early. The mark is a child the same size as the square, so it covers the square
// fully.
void ViewController::subFocusViewCreate() {
    if (!preview.uiMovieView) return;
    auto square = std::make_shared<ui::View>(core::Rect(0, 0, kFocusSquareSize, kFocusSquareSize));
    square->setIdentifier("uiFocusView");
    square->setBackgroundColor(ui::Color::clear());
    square->setAlpha(0);
    // Taps go through to the preview.
    square->setUserInteractionEnabled(false);
    auto mark = std::make_shared<ui::Button>(core::Rect(0, 0, kFocusSquareSize, kFocusSquareSize));
    mark->setIdentifier("uiFocusMark");
    mark->setBackgroundImage(ui::imageNamed("MoxeltaFocus03.png"));
    square->addSubview(mark);
    // The square lives in the movie view, so setCenter takes the movie view's coordinates.
    preview.uiMovieView->addSubview(square);
    focus.uiFocusView = std::move(square);
    focus.uiFocusMark = std::move(mark);
}

void ViewController::subFocusViewDisp(bool show, core::Point p, bool centre) {
    if (!focus.uiFocusView) subFocusViewCreate();
    auto square = focus.uiFocusView;
    if (!square || !preview.uiMovieView) return;
    if (centre) {
        const core::Rect f = preview.uiMovieView->frame();
        p = core::Point{f.width() / 2, f.height() / 2};
    }
    if (show) {
        // Showing saves the point; hiding reuses it, so the fade-out happens where the square
        // appeared rather than at (0, 0).
        focus.p_SaveFocusPoint = p;
    } else {
        p = focus.p_SaveFocusPoint;
    }
    // A tap lock (auto mode off) gets the lock picture, an auto run during recording gets the
    // second picture, and every other auto run gets the plain one.
    const char* picture = !focus.b_AutoFocusModeFlg ? "MoxeltaFocusLock02.png"
                          : video.b_RecFlg          ? "MoxeltaFocusClear02.png"
                                                    : "MoxeltaFocus03.png";
    focus.uiFocusMark->setBackgroundImage(ui::imageNamed(picture));
    // By its centre: the square may be turned with the device.
    square->setCenter(p);
    // The blink runs only while this is true, so the blink set off after a fade-out returns at
    // once.
    focus.b_FocusAnimeFlg = show;
    if (show) focus.b_FocusAnimeAlphaFlg = true;
    const double alpha = show ? 1.0 : 0.0;
    std::weak_ptr<ViewController> weak = weakSelf();
    ui::animate(kFocusAnimeSeconds, [square, alpha] { square->setAlpha(alpha); },
                [weak](bool) {
                    // Fires after every fade, in or out; the blink itself decides whether to run.
                    // The weak pointer makes a completion that arrives after the controller is
                    // gone do nothing.
                    if (auto self = weak.lock()) self->subFocusViewDispAnimeFocus(1);
                });
}

// Trace after a show: the alpha flag was set, so step 1 animates to 1.0 and clears the flag. Its
// completion starts step 0, which animates to 0.1 and sets the flag again. Step 0 chains nothing,
// so the square rests at 0.1.
void ViewController::subFocusViewDispAnimeFocus(int step) {
    if (!focus.b_FocusAnimeFlg || !focus.uiFocusView) return;
    auto square = focus.uiFocusView;
    const double alpha = focus.b_FocusAnimeAlphaFlg ? 1.0 : 0.1;
    focus.b_FocusAnimeAlphaFlg = !focus.b_FocusAnimeAlphaFlg;
    std::weak_ptr<ViewController> weak = weakSelf();
    ui::animate(kFocusAnimeSeconds, [square, alpha] { square->setAlpha(alpha); },
                [weak, step](bool) {
                    if (step != 1) return;
                    if (auto self = weak.lock()) self->subFocusViewDispAnimeFocus(0);
                });
}

void ViewController::subCMMotion_Init() {
    sensors::MotionSystem* system =
        services_.motionSystem ? services_.motionSystem.get() : sensors::currentMotionSystem();
    focus.cmManager.reset();
    if (system) {
        focus.cmManager = std::make_unique<sensors::MotionManager>(*system);
        focus.cmManager->setShowsDeviceMovementDisplay(true);
        focus.cmManager->setDeviceMotionUpdateInterval(kDeviceMotionInterval);
    }
    // Both attitudes are cleared, so no reference from before a rebuild can release a later lock.
    focus.c_CurrentAttitude.reset();
    focus.c_ReferenceAttitude1.reset();
}

void ViewController::subCMMotion_Start() {
    auto& manager = focus.cmManager;
    // Updates start only when the device reports motion as available; otherwise Set and Check see
    // no sample.
    if (manager && manager->isDeviceMotionAvailable())
        manager->startDeviceMotionUpdates(sensors::AttitudeReferenceFrame::XArbitraryZVertical);
}

void ViewController::subCMMotion_Set() {
    const auto& manager = focus.cmManager;
    if (manager && manager->deviceMotion()) {
        focus.c_ReferenceAttitude1 = manager->deviceMotion()->attitude;
    } else {
        // With no sample yet, the reference is cleared so Check adopts the first sample that
        // comes.
        focus.c_ReferenceAttitude1.reset();
    }
}

bool ViewController::subCMMotion_Check() {
    const auto& manager = focus.cmManager;
    if (!manager || !manager->deviceMotion()) return false;
    const sensors::Attitude now = manager->deviceMotion()->attitude;
    if (!focus.c_ReferenceAttitude1) {
        // No attitude had come at the tap: the first one that comes is where the phone was.
        focus.c_ReferenceAttitude1 = now;
        return false;
    }
    // The relative attitude is kept for others to read. Whether the phone has moved is decided by
    // movedAwayFromReference from the two absolute attitudes.
    focus.c_CurrentAttitude = now.multipliedByInverseOf(*focus.c_ReferenceAttitude1);
    return movedAwayFromReference(*focus.c_ReferenceAttitude1, now);
}

void ViewController::subCMMotion_End() {
    if (focus.cmManager) focus.cmManager->stopDeviceMotionUpdates();
}

}  // namespace camera
