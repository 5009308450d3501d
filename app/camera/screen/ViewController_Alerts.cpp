// The screen's alerts: every one comes from the catalogue and waits in the screen's queue until a
// window can show it, so an alert raised before the window exists or during a presentation is
// shown later, never dropped.
#include <cerrno>
#include <string>

#include "app/camera/alerts/AlertCatalogue.h"
#include "app/camera/alerts/SaveFailureAlert.h"
#include "app/camera/screen/ViewController.h"

namespace camera {

namespace {

// How soon a queue held back by a running presentation looks again.
constexpr double kPresentationRetrySeconds = 0.1;

}  // namespace

void ViewController::subAlertShow(AlertId id, std::function<void(AlertButtonRole)> onButton,
                                  const std::string& messageSuffix) {
    alerts.pending.push_back(makeAlert(id, services_.urlOpener, std::move(onButton), messageSuffix));
    subAlertsShowPending();
}

void ViewController::subAlertsShowPending() {
    if (alerts.pending.empty()) return;
    // The camera screen's view leaves the window while another screen is in front: the front-most
    // controller in a window shows the alert through the same window queue.
    ui::ViewController* host = nullptr;
    for (ui::ViewController* vc = this; vc; vc = vc->presentedViewController().get()) {
        if (vc->isBeingPresentedOrDismissed()) {
            alerts.retryTask = services_.loop.postAfter(kPresentationRetrySeconds, [this] { subAlertsShowPending(); });
            return;
        }
        if (vc->window()) host = vc;
    }
    if (!host) return;  // no window yet: the next appearance shows them
    while (!alerts.pending.empty()) {
        if (!host->presentAlert(std::move(alerts.pending.front()))) return;
        alerts.pending.pop_front();
    }
}

void ViewController::subMicNonMsg() { subAlertShow(AlertId::MicNon); }

void ViewController::subCameraNonMsg() { subAlertShow(AlertId::CameraNon); }

void ViewController::subPhotoCaptureErrorMsg(int code) {
    if (code == 99) subAlertShow(AlertId::PhotoCaptureError99);
}

void ViewController::subSaveErrorMsg() { subAlertShow(AlertId::SaveError); }

void ViewController::subSaveEndMsg() { subAlertShow(AlertId::SaveEnd); }

void ViewController::subPhotoSaveErrorMsg() { subAlertShow(AlertId::PhotoSaveError); }

void ViewController::subPhotoWriteErrorMsg(int systemError) {
    const bool refused = systemError == EACCES || systemError == EPERM || systemError == EROFS;
    subAlertShow(refused ? AlertId::PhotoWriteDenied : AlertId::PhotoWriteError);
}

void ViewController::subPhotosNonMsg(photos::ErrorCode cause) { subAlertShow(photoSaveFailureAlert(cause)); }

void ViewController::subResoNonMsg() { subAlertShow(AlertId::ResoNon); }

void ViewController::subCameraErrorMsg() { subAlertShow(AlertId::CameraError); }

void ViewController::subVideoRecordingErrorMsg(long code) {
    subAlertShow(AlertId::VideoSaveError, {}, "\n(cd" + std::to_string(code) + ")");
}

void ViewController::subNewVideoIosStopMsg() { subAlertShow(AlertId::SaveiOsStop); }

}  // namespace camera
