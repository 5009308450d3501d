#pragma once

#include <optional>

#include "app/camera/rules/DeviceClass.h"

namespace camera {

// How a video frame (landscape, as the sensor delivers it) becomes the photo: the turn upright for
// the camera side and the way the phone is held, the selfie mirror, the downscale when a larger
// 4:3 format stands in for the chosen row, and the centred square cut.

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The angle for common::rotateImage; 0 means the frame is upright as it is. orientationNow uses the
// device numbering: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right (anything else
// counts as portrait).
int photoTurnAngle(int cameraDev, int orientationNow);

// The photo is portrait after the turn.
constexpr bool photoTurnIsPortrait(int angle) { return angle == 90 || angle == 270; }

// Front photos are mirrored (after the turn) when the user asked for it; back photos never are.
bool photoMirror(int cameraDev, bool frontInversionSetting);

// The size the turned picture is brought to, or nothing when no downscale applies: only a device
// of class 8 or more running a fallback format whose height differs from the row's. The short side
// becomes the row's height and the format's proportion is kept.
std::optional<PixelSize> photoDownscaleSize(DeviceClass device, bool maxResolutionFlg, int orgWidth, int orgHeight,
                                            int videoHeight, int angle);

// Square rows are cut to a centred square.
constexpr bool photoIsSquare(int videoWidth, int videoHeight) { return videoWidth == videoHeight; }

// The centred videoWidth x videoHeight part of a width x height picture, clipped to it.
PixelRect photoSquareCutRect(int width, int height, int videoWidth, int videoHeight);

// Everything the composition decides before it touches a pixel.
struct PhotoInputs {
    int cameraDev = 0;
    int orientationNow = 1;
    bool frontInversion = false;
    DeviceClass device = 11;
    bool maxResolutionFlg = false;
    int orgWidth = 0;     // the device format in use (landscape)
    int orgHeight = 0;
    int videoWidth = 0;   // the chosen row's output size
    int videoHeight = 0;
};

struct PhotoPlan {
    int angle = 0;
    bool mirror = false;
    std::optional<PixelSize> downscale;
    std::optional<PixelSize> squareCut;  // the crop size, when the row is square
};

PhotoPlan photoPlan(const PhotoInputs& in);

// The size of the saved photo for a frame of frameWidth x frameHeight under the plan.
PixelSize photoOutputSize(const PhotoPlan& plan, int frameWidth, int frameHeight);

}  // namespace camera
