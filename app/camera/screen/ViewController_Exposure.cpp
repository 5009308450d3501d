// Exposure lock, exposure bias and torch.
#include "app/camera/screen/ViewController.h"
#include "platform/ui/image.h"

namespace camera {

namespace {
// The bias bar rises this far above its home frame to clear the lens buttons.
constexpr double kExposureBarLift = 35;
}  // namespace

// The lift is measured from the saved home frame, so locking again never stacks offsets. It is
// applied even when the device refused the lock; in that case the bar stays hidden anyway.
void ViewController::actBtnAeLock() {
    if (exposure.b_AeLock) {
        exposure.b_AeLock = false;
        subExposureModeSet(false);
        return;
    }
    // Only a request: subExposureModeSet overwrites the flag with the mode the device really took.
    exposure.b_AeLock = true;
    subExposureModeSet(true);
    if (controls.uiExposureBase && (lens.b_LensAutoFlg || lens.i_LensDeviceType != 0))
        controls.uiExposureBase->setFrame(controls.cFrameExposureBase.offsetBy(0, -kExposureBarLift));
}

void ViewController::subExposureLockRelease() {
    // Releasing when already unlocked does nothing, and the bias is not reset.
    if (!exposure.b_AeLock) return;
    exposure.b_AeLock = false;
    subExposureModeSet(false);
}

void ViewController::subExposureModeSet(bool lock) {
    // The bias reset opens and closes its own configuration session, and it does so before this
    // one, so the two sessions never overlap. Because it runs ahead of the switch, the bias is
    // already back to 0 when continuous exposure resumes.
    if (!lock) subExposureTargetBiasReset();
    const auto& device = capture.captureDevice;
    // Exposure and white balance are locked and released together. If the device cannot be locked
    // for configuration, neither mode changes, but the code below still syncs the button and bar
    // with the device.
    if (device && device->lockForConfiguration()) {
        if (lock) {
            if (device->isExposureModeSupported(capture::ExposureMode::Locked))
                device->setExposureMode(capture::ExposureMode::Locked);
            if (device->isWhiteBalanceModeSupported(capture::WhiteBalanceMode::Locked))
                device->setWhiteBalanceMode(capture::WhiteBalanceMode::Locked);
        } else {
            if (device->isExposureModeSupported(capture::ExposureMode::ContinuousAutoExposure))
                device->setExposureMode(capture::ExposureMode::ContinuousAutoExposure);
            if (device->isWhiteBalanceModeSupported(capture::WhiteBalanceMode::ContinuousAutoWhiteBalance))
                device->setWhiteBalanceMode(capture::WhiteBalanceMode::ContinuousAutoWhiteBalance);
        }
        device->unlockForConfiguration();
    }
    // The button and the bar show what the device did, not what was asked: a refused lock or a
    // device that cannot freeze its exposure leaves them off.
    const bool locked = device && device->exposureMode() == capture::ExposureMode::Locked;
    // With no device this is false, so the button shows off and the bar hides.
    exposure.b_AeLock = locked;
    if (controls.uiButtonAeLock)
        controls.uiButtonAeLock->setBackgroundImage(
            ui::imageNamed(locked ? controls.skin.skinImgIconAeLockOn : controls.skin.skinImgIconAeLockOff));
    if (controls.uiExposureBase) controls.uiExposureBase->setHidden(!locked);
}

void ViewController::subExposureTargetBiasReset() {
    // The slider moves to 0 even if the device later rejects 0 as outside its bias range.
    if (controls.uiSliderExposureBias) controls.uiSliderExposureBias->setValue(0);
    subExposureTargetBias(0);
}

void ViewController::subExposureTargetBias(float bias) {
    const auto& device = capture.captureDevice;
    if (!device) return;
    // Out-of-range values are dropped, not clamped: with a range of -2 to 2, a bias of 3 leaves
    // the device untouched. Because the test is the negation of an in-range check, a NaN bias
    // fails both comparisons and is also dropped.
    if (!(bias >= device->minExposureTargetBias() && bias <= device->maxExposureTargetBias())) return;
    if (!device->lockForConfiguration()) return;
    device->setExposureTargetBias(bias);
    device->unlockForConfiguration();
}

void ViewController::actSliderExposureBias() {
    // With no slider, moving it has no effect; its double value is narrowed to float for the
    // device.
    if (controls.uiSliderExposureBias)
        subExposureTargetBias(static_cast<float>(controls.uiSliderExposureBias->value()));
}

void ViewController::actBtnFlash() {
    // The flip is only the request; subFlashSet then replaces it with what the torch actually
    // does.
    exposure.b_FlashMode = !exposure.b_FlashMode;
    subFlashSet();
}

void ViewController::subFlashSet() {
    subFlashModeSet(exposure.b_FlashMode);
    // A torch the device would not light shows as off.
    if (const auto& device = capture.captureDevice) exposure.b_FlashMode = device->torchMode() == capture::TorchMode::On;
    if (controls.uiButtonFlash)
        controls.uiButtonFlash->setBackgroundImage(
            ui::imageNamed(exposure.b_FlashMode ? controls.skin.skinImgIconFlashOn : controls.skin.skinImgIconFlashOff));
}

void ViewController::subFlashModeSet(bool on) {
    const auto& device = capture.captureDevice;
    if (!device || !device->lockForConfiguration()) return;
    // When the device cannot turn the torch on, the torch is left as it is, and subFlashSet reads
    // back whatever mode it is in.
    if (device->isTorchModeSupported(capture::TorchMode::On))
        device->setTorchMode(on ? capture::TorchMode::On : capture::TorchMode::Off);
    device->unlockForConfiguration();
}

void ViewController::subFlashObserve() {
    // The old observer is dropped first, so at most one watches the torch. A device with no torch,
    // or no device at all, ends up with none.
    exposure.torchAvailableObservation.reset();
    const auto& device = capture.captureDevice;
    if (!device || !device->hasTorch()) return;
    // Only the torch becoming unavailable is handled. The torch is then forced off and the button
    // redrawn; a return of availability does not relight it.
    exposure.torchAvailableObservation = device->torchAvailable().observe([this](const bool&, const bool& available) {
        if (available) return;
        exposure.b_FlashMode = false;
        subFlashSet();
    });
}

void ViewController::subFlashDisp(bool show) {
    // While b_FlashEnable is false the button's visibility is left alone, whatever show asks.
    if (exposure.b_FlashEnable && controls.uiButtonFlash) controls.uiButtonFlash->setHidden(!show);
}

}  // namespace camera
