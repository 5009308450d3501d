#pragma once

#include <optional>
#include <string>

#include "app/camera/photo/PhotoGeometry.h"
#include "platform/media/banded_image.h"
#include "platform/media/image.h"

namespace camera {

// The frame turned upright, mirrored, brought down and cut as the plan says, with the date stamp
// in the bottom-right corner when a text is given, described band by band: each band is turned
// straight out of the frame, so the photo never exists whole and the writer encodes one band while
// the next is made. The frame itself is never written to; the bands hold a reference to it.
media::BandedImage photoBands(const media::Image& frame, const PhotoPlan& plan, const std::optional<std::string>& stampText);

// The same photo as one picture.
media::Image composePhoto(const media::Image& frame, const PhotoPlan& plan, const std::optional<std::string>& stampText);

// The centred cut of a picture (a view's worth of pixels copied out).
media::Image squareCut(const media::Image& img, PixelSize size);

}  // namespace camera
