/*
 * Decides, before any pixel is touched, how a landscape sensor frame becomes the saved photo.
 * photoPlan gathers the turn angle, the front mirror, an optional downscale and a square cut.
 * photoOutputSize predicts the resulting size by applying the steps in the same order as the
 * composition: the turn, then the downscale, then the cut.
 */
#include "app/camera/photo/PhotoGeometry.h"

#include <algorithm>
#include <cmath>

#include "app/camera/rules/CaptureModes.h"

namespace camera {

int photoTurnAngle(int cameraDev, int orientationNow) {
    const bool front = cameraDev == CameraDevFront;
    // Example: a back camera in landscape left (3) needs no turn, while the front camera in the
    // same pose needs 180; portrait (1) and unknown values give 270.
    switch (orientationNow) {
        case 2: return 90;
        case 3: return front ? 180 : 0;
        case 4: return front ? 0 : 180;
        default: return 270;
    }
}

bool photoMirror(int cameraDev, bool frontInversionSetting) {
    return cameraDev == CameraDevFront && frontInversionSetting;
}

std::optional<PixelSize> photoDownscaleSize(DeviceClass device, bool maxResolutionFlg, int orgWidth, int orgHeight,
                                            int videoHeight, int angle) {
    if (!allowsFallbackFormat(device) || !maxResolutionFlg || orgHeight == videoHeight) return std::nullopt;
    if (orgWidth <= 0 || orgHeight <= 0 || videoHeight <= 0) return std::nullopt;
    // Single precision, as the sizes were always computed; the result is rounded to whole pixels.
    const float longSide = static_cast<float>(orgWidth) / static_cast<float>(orgHeight) * static_cast<float>(videoHeight);
    const int longPixels = static_cast<int>(std::lround(longSide));
    if (photoTurnIsPortrait(angle)) return PixelSize{videoHeight, longPixels};
    return PixelSize{longPixels, videoHeight};
}

PixelRect photoSquareCutRect(int width, int height, int videoWidth, int videoHeight) {
    // The crop's origin in whole pixels; an odd margin leaves its extra pixel on the right/bottom.
    const int x = static_cast<int>(std::floor((width - videoWidth) * 0.5));
    const int y = static_cast<int>(std::floor((height - videoHeight) * 0.5));
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + videoWidth, width), y1 = std::min(y + videoHeight, height);
    // No overlap gives an all-zero rect; photoBands treats zero width or height as no photo.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PhotoPlan photoPlan(const PhotoInputs& in) {
    PhotoPlan plan;
    plan.angle = photoTurnAngle(in.cameraDev, in.orientationNow);
    plan.mirror = photoMirror(in.cameraDev, in.frontInversion);
    plan.downscale =
        photoDownscaleSize(in.device, in.maxResolutionFlg, in.orgWidth, in.orgHeight, in.videoHeight, plan.angle);
    if (photoIsSquare(in.videoWidth, in.videoHeight)) plan.squareCut = PixelSize{in.videoWidth, in.videoHeight};
    return plan;
}

PixelSize photoOutputSize(const PhotoPlan& plan, int frameWidth, int frameHeight) {
    // A 90 or 270 turn swaps the frame's sides; a downscale size already accounts for the turn and
    // replaces them.
    PixelSize size = photoTurnIsPortrait(plan.angle) ? PixelSize{frameHeight, frameWidth} : PixelSize{frameWidth, frameHeight};
    if (plan.downscale) size = *plan.downscale;
    if (plan.squareCut) {
        const PixelRect r = photoSquareCutRect(size.width, size.height, plan.squareCut->width, plan.squareCut->height);
        size = {r.width, r.height};
    }
    return size;
}

}  // namespace camera
