// Video recording.
// The empty bodies keep the screen's start-up order whole until this concern's work lands;
// they do nothing yet.
#include "app/camera/ViewController.h"

namespace camera {

void ViewController::subNewVideoSetting() {
    auto& session = capture._captureSession;
    if (session && capture.movieFileOutput && session->canAddOutput(capture.movieFileOutput)) {
        session->addOutput(capture.movieFileOutput);
    }
}

void ViewController::actBtnRec() {
    if (setup.i_NowCameraPosi == CameraPosiPhoto) subShutterShot();
}
void ViewController::subNewVideoTimeCount() {}

}  // namespace camera
