/*
 * Builds the saved photo from a sensor frame as bands produced on demand. photoBands works out the
 * placement (turn and mirror), an optional downscale, the cut and the date stamp, then returns a
 * fill callback that renders one band at a time. composePhoto only materializes those bands, and
 * squareCut crops a picture with the same centred rectangle.
 */
#include "app/camera/photo/PhotoComposition.h"

#include <memory>

#include "app/shared/common_image.h"
#include "platform/media/pixel_ops.h"

namespace camera {
media::Image squareCut(const media::Image& img, PixelSize size) {
    const PixelRect r = photoSquareCutRect(img.width(), img.height(), size.width, size.height);
    return media::crop(img, r.x, r.y, r.width, r.height);
}

media::BandedImage photoBands(const media::Image& frame, const PhotoPlan& plan, const std::optional<std::string>& stampText) {
    if (frame.empty()) return {};
    media::Placement placement{common::rotateImageTurn(plan.angle), plan.mirror};
    media::Image source = frame;
    if (plan.downscale) {
        // The scaler reads across rows, so a downscaled photo is placed whole first.
        media::Image placed = composePhoto(frame, PhotoPlan{plan.angle, plan.mirror, std::nullopt, std::nullopt}, std::nullopt);
        source = common::resizedImage2(placed, core::Size{static_cast<double>(plan.downscale->width),
                                                          static_cast<double>(plan.downscale->height)});
        // The resized picture is already turned and mirrored, so it is read as it is; keeping the
        // plan's placement would turn it a second time.
        placement = {};
        if (source.empty()) return {};
    }
    int placedW = 0, placedH = 0;
    media::placedSize(source, placement, placedW, placedH);
    PixelRect cut{0, 0, placedW, placedH};
    if (plan.squareCut) cut = photoSquareCutRect(placedW, placedH, plan.squareCut->width, plan.squareCut->height);
    // An empty cut from photoSquareCutRect gives an empty BandedImage rather than a zero-size
    // photo.
    if (cut.width <= 0 || cut.height <= 0) return {};

    std::shared_ptr<const common::DateStampOverlay> stamp;
    if (stampText) stamp = common::dateStampOverlay(cut.width, cut.height, *stampText, 1, true);

    media::BandedImage bands;
    bands.width = cut.width;
    bands.height = cut.height;
    // Everything is captured by value so the callback outlives this call; firstRow counts from the
    // cut's top, so cut.y is added when reading the source and firstRow is subtracted from the
    // stamp's y to keep the stamp in band coordinates.
    bands.fill = [source, placement, cut, stamp](int firstRow, media::Image& band) {
        if (!media::placeRegion(source, placement, cut.x, cut.y + firstRow, band)) return false;
        if (stamp) media::blendOver(stamp->pixels, band, stamp->x, stamp->y - firstRow);
        return true;
    };
    return bands;
}

media::Image composePhoto(const media::Image& frame, const PhotoPlan& plan, const std::optional<std::string>& stampText) {
    return media::materialize(photoBands(frame, plan, stampText));
}

}  // namespace camera
