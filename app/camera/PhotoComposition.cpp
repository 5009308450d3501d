#include "app/camera/PhotoComposition.h"

#include "app/shared/common_image.h"
#include "platform/media/pixel_ops.h"

namespace camera {

media::Image squareCut(const media::Image& img, PixelSize size) {
    const PixelRect r = photoSquareCutRect(img.width(), img.height(), size.width, size.height);
    return media::crop(img, r.x, r.y, r.width, r.height);
}

media::Image composePhoto(const media::Image& frame, const PhotoPlan& plan, const std::optional<std::string>& stampText) {
    // Each step lets the previous picture go as soon as the next exists, so at most two
    // full-size pictures of the photo's own are alive at a time besides the frame.
    media::Image img = frame;
    if (plan.angle != 0) {
        if (auto turned = common::rotateImage(img, plan.angle)) img = std::move(*turned);
    }
    if (plan.mirror) img = common::photoInversion(img);
    if (plan.downscale) {
        img = common::resizedImage2(img, core::Size{static_cast<double>(plan.downscale->width),
                                                    static_cast<double>(plan.downscale->height)});
    }
    if (plan.squareCut) img = squareCut(img, *plan.squareCut);
    if (stampText) img = common::photoAndText(std::move(img), *stampText, 1, true);
    return img;
}

}  // namespace camera
