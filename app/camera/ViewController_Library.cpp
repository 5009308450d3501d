// Photo-library access, thumbnail, recovery and the access alerts. The permission checks and
// alerts the capture pipeline needs are here; the rest keeps the screen's order whole until the
// library work lands and does nothing yet.
#include "app/camera/ViewController.h"
#include "app/shared/Localization.h"
#include "platform/capture/camera_system.h"
#include "platform/system/url_opener.h"
#include "platform/ui/alert.h"

namespace camera {

namespace {

ui::Alert accessAlert(const char* titleKey, const char* messageKey, const std::shared_ptr<sys::UrlOpener>& opener) {
    ui::Alert alert(app::localized(titleKey), app::localized(messageKey));
    alert.addAction({app::localized("OK"), ui::AlertActionStyle::Cancel, {}});
    alert.addAction({app::localized("_Settings"), ui::AlertActionStyle::Default, [opener] {
                         if (opener) {
                             opener->open(kOpenSettingsURL);
                         } else {
                             sys::openURL(kOpenSettingsURL);
                         }
                     }});
    return alert;
}

}  // namespace

bool ViewController::subMicAccessCheck() {
    if (!services_.cameraSystem) return false;
    const auto status = services_.cameraSystem->authorizationStatus(capture::MediaType::Audio);
    if (status == capture::Authorization::NotDetermined || status == capture::Authorization::Authorized) return true;
    library.b_MicAccessNonMsgFlg = true;
    return false;
}

void ViewController::subMicAccessCheck2() {
    if (!library.b_MicAccessNonMsgFlg) return;
    subMicNonMsg();
    library.b_MicAccessNonMsgFlg = false;
}

void ViewController::subMicNonMsg() { presentAlert(accessAlert("Mic_Non_Title", "Mic_Non_Msg", services_.urlOpener)); }

void ViewController::subCameraNonMsg() {
    presentAlert(accessAlert("Camera_Non_Title", "Camera_Non_Msg", services_.urlOpener));
}

void ViewController::tapNewImageViewTap() {}
void ViewController::subDevicePhotoLibAuthorization() {}
void ViewController::subImagePickerWaitStop() {}
// Nothing to recover yet: the photo prompt may follow.
bool ViewController::subNewVideoRecovery() { return true; }
void ViewController::subPhotoRecovery() {}
void ViewController::subPhotoOldRecoveryRemove() {}
void ViewController::subNewVideoRecoveryFileMove() {}

}  // namespace camera
