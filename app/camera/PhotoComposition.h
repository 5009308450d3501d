#pragma once

#include <optional>
#include <string>

#include "app/camera/PhotoGeometry.h"
#include "platform/media/image.h"

namespace camera {

// The frame turned upright, mirrored, brought down and cut as the plan says, with the date stamp
// in the bottom-right corner when a text is given. The frame itself is never written to.
media::Image composePhoto(const media::Image& frame, const PhotoPlan& plan, const std::optional<std::string>& stampText);

// The centred cut of a picture (a view's worth of pixels copied out).
media::Image squareCut(const media::Image& img, PixelSize size);

}  // namespace camera
