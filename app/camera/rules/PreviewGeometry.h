#pragma once

#include <optional>

#include "app/camera/rules/CaptureModes.h"
#include "platform/capture/preview_layer.h"
#include "platform/core/geometry.h"

namespace camera {

// Where the live picture lies in its container, and how the frame fills it.
struct PreviewLayerGeometry {
    core::Rect frame;
    capture::VideoGravity gravity = capture::VideoGravity::ResizeAspect;
};

// The preview's frame for an output of outW x outH (given landscape) laid across the portrait
// container: a square photo full width, a little above the centre on notched screens; a 4:3 output
// full width and centred; anything else full height and centred. Nothing for an output or a
// container without size, so an unknown size never shrinks the preview to nothing.
std::optional<PreviewLayerGeometry> previewLayerGeometry(const core::Rect& containerBounds, int outW, int outH,
                                                         CameraPosi posi, bool notched);

// The container's y on a notched screen for a device format of fw x fh: centred in the base
// view, 8 points lower for 16:9 formats and 29 points higher for the others. Nothing on other
// screens or for a format without size.
std::optional<double> movieViewY(double baseHeight, double movieHeight, int fw, int fh, bool notched);

}  // namespace camera
