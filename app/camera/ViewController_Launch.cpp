// Launch hand-offs, remote switches and analytics, through the services' seams.
#include "app/camera/ViewController.h"

namespace camera {

// Without the seam the result is empty. A "photo" or "video" mode also raises
// b_ToDayCenterStartFlg, which stretches the first configuration delay to 1.5 s. Other strings are
// returned without it.
std::string ViewController::subGetAppGroup() {
    if (!services_.takeAppGroupMode) return {};
    std::string mode = services_.takeAppGroupMode();
    if (mode == "photo" || mode == "video") setup.b_ToDayCenterStartFlg = true;
    return mode;
}

void ViewController::subRemoteConfigInit() {
    if (services_.remoteConfigInit) services_.remoteConfigInit();
}

void ViewController::subRemoteConfigNetFetch() {
    if (services_.remoteConfigFetch) services_.remoteConfigFetch();
}

// Kind 1 logs the start event and kind 2 the sleep event. Any other kind logs nothing.
void ViewController::subAnalyticsAppDisp(int kind) {
    if (!services_.logEvent) return;
    if (kind == 1) services_.logEvent("User_AppDisp_Start");
    if (kind == 2) services_.logEvent("User_AppDisp_Sleep");
}

}  // namespace camera
