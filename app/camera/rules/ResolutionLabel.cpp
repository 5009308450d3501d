/*
 * Turns a saved size into the short resolution text: photos as the scaled width, videos as a named
 * size class.
 */
#include "app/camera/rules/ResolutionLabel.h"

#include <cmath>

namespace camera {

std::string photoResolutionLabel(int videoWidth, float resoUp) {
    // The product is rounded up, so a scaled width of 1001.5 shows as "1002".
    const float scaled = std::ceil(static_cast<float>(videoWidth) * resoUp);
    // Also rejects NaN and anything too large for a pixel count.
    if (!(scaled >= 1.0f && scaled <= 1.0e9f)) return {};
    return std::to_string(static_cast<long>(scaled));
}

std::string videoResolutionLabel(CameraDev dev, int videoWidth, int frameRate) {
    if (dev == CameraDevFront) {
        switch (videoWidth) {
            case 640: return "640";
            case 1280: return "HD";
            case 1920: return "FHD";
            default: return {};
        }
    }
    switch (videoWidth) {
        case 1280: return "HD";
        // Only exactly 60 fps gets its own label; any other rate at width 1920 reads "FHD".
        case 1920: return frameRate == 60 ? "FHD 60" : "FHD";
        case 3840: return "4K";
        default: return {};
    }
}

}  // namespace camera
