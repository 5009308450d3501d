#pragma once

#include <string>

#include "app/camera/rules/CaptureModes.h"

namespace camera {

// Photo label: the saved width scaled by ResoUp, rounded up in single precision, as a whole
// number ("4032"). Empty when that is not a positive size.
std::string photoResolutionLabel(int videoWidth, float resoUp);

// Video label from the saved width and the frame rate run: "4K", "FHD 60", "FHD", "HD", "640"
// (front only), else empty.
std::string videoResolutionLabel(CameraDev dev, int videoWidth, int frameRate);

}  // namespace camera
