// Exposure lock, exposure bias and torch.
// The empty bodies keep the screen's start-up order whole until this concern's work lands;
// they do nothing yet.
#include "app/camera/screen/ViewController.h"

namespace camera {

// The torch follows b_FlashMode (the reconfiguration and the resign turn it off through here).
void ViewController::subFlashSet() {
    const auto& device = capture.captureDevice;
    if (!device || !device->hasTorch() || !device->lockForConfiguration()) return;
    device->setTorchMode(exposure.b_FlashMode ? capture::TorchMode::On : capture::TorchMode::Off);
    device->unlockForConfiguration();
}

void ViewController::subFlashDisp(bool /*available*/) {}
void ViewController::subExposureModeSet(bool /*locked*/) {}
void ViewController::actSliderExposureBias() {}
void ViewController::actBtnFlash() {}
void ViewController::actBtnAeLock() {}

}  // namespace camera
