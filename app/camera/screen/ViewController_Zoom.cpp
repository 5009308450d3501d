// Zoom: the slider, the ramp buttons with the timer that follows their ramp, and the pinch.
#include <cmath>

#include "app/camera/screen/ViewController.h"
#include "app/camera/rules/ZoomLimits.h"

namespace camera {

namespace {
// Powers of two per second: equally quick at every factor.
constexpr float kZoomRampRate = 0.7f;
// The follow timer copies the device's zoom factor to the slider every 0.01 s, 100 times a second,
// while a ramp runs; at the ramp rate above, going from 1x to 5x (about 2.32 powers of two) takes
// roughly 3.3 s and so about 330 ticks.
constexpr double kZoomFollowInterval = 0.01;
}  // namespace

void ViewController::actSliderZoom() {
    if (controls.uiSliderZoom) {
        // The slider's value is the zoom factor itself; it is clamped against f_ZoomMax before the
        // device gets it.
        const double factor = clampedZoomFactor(controls.uiSliderZoom->value(), capture.f_ZoomMax);
        withDeviceConfiguration([factor](capture::Device& d) { return d.setVideoZoomFactor(factor); });
    }
    // The automatic lens row is redrawn after every zoom change.
    if (lens.b_LensAutoFlg) subLensAutoDrawButtonLens();
}

// Minus ramps down to 1x and plus ramps up to f_ZoomMax; both go through subZoomRamp.
void ViewController::actBtnZoomMinus() { subZoomRamp(1.0); }

void ViewController::actBtnZoomPlus() { subZoomRamp(capture.f_ZoomMax); }

void ViewController::subZoomRamp(double target) {
    const double factor = clampedZoomFactor(target, capture.f_ZoomMax);
    withDeviceConfiguration([factor](capture::Device& d) { return d.rampToVideoZoomFactor(factor, kZoomRampRate); });
    // The old follow timer is invalidated before a new one is scheduled, so repeated presses keep
    // only one timer running.
    zoom.zoomTimer.invalidate();
    zoom.zoomTimer = services_.loop.scheduleRepeating(kZoomFollowInterval, [this] { timerZoom(); });
}

void ViewController::actBtnZoomStop() {
    withDeviceConfiguration([](capture::Device& d) { return d.cancelVideoZoomRamp(); });
    if (zoom.zoomTimer.isValid()) zoom.zoomTimer.invalidate();
}

// This acts only while the follow timer is valid; nothing in this file ends that timer except
// actBtnZoomStop, so it stays valid after a ramp reaches its target.
void ViewController::subZoomRampCancel() {
    if (zoom.zoomTimer.isValid()) actBtnZoomStop();
}

void ViewController::timerZoom() {
    if (controls.uiSliderZoom && capture.captureDevice) {
        controls.uiSliderZoom->setValue(capture.captureDevice->videoZoomFactor());
    }
    if (lens.b_LensAutoFlg) subLensAutoDrawButtonLens();
}

void ViewController::pinchZoom(ui::GestureRecognizer& recognizer) {
    auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(&recognizer);
    const auto& slider = controls.uiSliderZoom;
    if (!pinch || !slider) return;
    // The slider's value is stored when the pinch begins, and every later update multiplies that
    // stored value by the pinch's scale; a pinch that began at 2.0 and now has a scale of 1.5 asks
    // for 3.0.
    if (pinch->state() == ui::GestureState::Began) zoom.f_ZoomNowValue = static_cast<float>(slider->value());
    const double wanted = static_cast<double>(zoom.f_ZoomNowValue) * pinch->scale();
    // A scale that means nothing leaves the zoom where it is; the slider bounds everything else.
    if (std::isnan(wanted)) return;
    slider->setValue(static_cast<float>(wanted));
    actSliderZoom();
}

// With the automatic lens style on the back camera, that style sets the zoom itself; otherwise the
// slider goes to its minimum and actSliderZoom passes that to the device.
void ViewController::subZoomResetForeground() {
    if (lens.b_LensAutoFlg && setup.i_CameraDev == CameraDevBack) {
        subLensAutoZoomDispInit();
    } else if (controls.uiSliderZoom) {
        controls.uiSliderZoom->setValue(controls.uiSliderZoom->minimumValue());
        actSliderZoom();
    }
}

}  // namespace camera
