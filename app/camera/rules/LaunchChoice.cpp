/*
 * Resolves the capture mode and camera side a launch asks for: a launcher mode first replaces the
 * current choice, then a known quick action overrides both.
 */
#include "app/camera/rules/LaunchChoice.h"

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/state/SetupState.h"

namespace camera {

CameraChoice launchChoice(CameraChoice now, std::string_view widgetMode, std::int64_t menuProc) {
    if (widgetMode == "video") now = {CameraPosiVideo, CameraDevBack};
    if (widgetMode == "photo") now = {CameraPosiPhoto, CameraDevBack};
    // A menuProc outside the three known actions keeps whatever the launcher mode left, so "video"
    // with no action gives video on the back camera.
    switch (menuProc) {
        case MenuProcPhoto: return {CameraPosiPhoto, CameraDevBack};
        case MenuProcSelfie: return {CameraPosiPhoto, CameraDevFront};
        case MenuProcVideo: return {CameraPosiVideo, CameraDevBack};
        default: return now;
    }
}

}  // namespace camera
