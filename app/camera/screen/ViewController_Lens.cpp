// Lenses.
// The empty bodies keep the screen's start-up order whole until this concern's work lands;
// they do nothing yet.
#include <cstdlib>

#include "app/camera/rules/CaptureMapping.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/SettingFile.h"

namespace camera {

namespace {

// "17.3.1" -> 17 and 3; missing parts count as 0.
std::pair<int, int> majorMinor(const std::string& version) {
    char* end = nullptr;
    const long major = std::strtol(version.c_str(), &end, 10);
    long minor = 0;
    if (end && *end == '.') minor = std::strtol(end + 1, nullptr, 10);
    return {static_cast<int>(major), static_cast<int>(minor)};
}

}  // namespace

void ViewController::subKariIPhone15Pro() {
    const auto [major, minor] = majorMinor(services_.deviceProfile.systemVersion);
    if (forcesFixedLensStyle(capture.b_iPhone15ProFlg, major, minor)) SettingFile::setLensSelectAuto(false);
}

// The back camera's lens set, found once when the pipeline is built.
void ViewController::subLensDeviceType() {
    if (!services_.cameraSystem) return;
    std::vector<capture::DeviceType> searchTypes;
    for (DeviceType t : lensSearchTypes(capture.i_Device)) searchTypes.push_back(toCaptureType(t));
    capture.videoDeviceDiscoverySession.emplace(*services_.cameraSystem, searchTypes, capture::MediaType::Video,
                                                capture::Position::Back);
    std::vector<DeviceType> backTypes;
    for (const auto& d : capture.videoDeviceDiscoverySession->devices()) {
        if (!d || d->position() != capture::Position::Back) continue;
        if (auto t = toLensType(d->deviceType())) backTypes.push_back(*t);
    }
    const LensDetection detection = detectLensSet(capture.i_Device, lens.b_LensAutoFlg, backTypes);
    lens.i_LensDeviceType = detection.i_LensDeviceType;
    if (detection.lensSelect) SettingFile::setLensSelect(*detection.lensSelect);
}

void ViewController::subLensTeleRitu(float /*videoFieldOfView*/) {}
void ViewController::subLensAutoDrawButtonLensInit() {}
void ViewController::subDrawButtonLens() {}
void ViewController::subDrawButtonLensHiden() {}
void ViewController::subLensAutoDrawButtonLensHidenSub(bool /*hidden*/) {}
void ViewController::subDrawButtonLensHidenSub(bool /*hidden*/) {}
void ViewController::subLensAutoZoomDispInit() {}
void ViewController::subLensChange(int /*lensSelect*/) {}

}  // namespace camera
