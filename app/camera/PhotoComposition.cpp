#include "app/camera/PhotoComposition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "app/shared/common_image.h"
#include "platform/media/pixel_ops.h"

namespace camera {
namespace {

// The turn of common::rotateImage for an angle; nothing for 0 (and for angles it does not take).
std::optional<media::Turn> turnFor(int angle) {
    switch (angle) {
        case 90: return media::Turn::Counterclockwise90;
        case 180: return media::Turn::Half;
        case 270: return media::Turn::Clockwise90;
        default: return std::nullopt;
    }
}

// The stamp's pixels: the photo's pixels under the stamp with the text drawn on them, made when
// the first band that holds some of them is made. The stamp sits at the bottom, so drawing it
// waits until the bands before it are out of the way.
struct StampLayer {
    common::DateStamp plan;
    int x = 0, y = 0, width = 0, height = 0;
    media::Image pixels;
    bool drawn = false;
};

bool overlay(StampLayer& stamp, const media::Image& source, const media::Placement& placement, const PixelRect& cut,
             int firstRow, media::Image& band) {
    const int from = std::max(firstRow, stamp.y);
    const int to = std::min(firstRow + band.height(), stamp.y + stamp.height);
    if (from >= to) return true;
    if (!stamp.drawn) {
        stamp.pixels = media::Image::createForOverwrite(stamp.width, stamp.height);
        if (!media::placeRegion(source, placement, cut.x + stamp.x, cut.y + stamp.y, stamp.pixels)) return false;
        common::drawDateStamp(stamp.plan, stamp.pixels, stamp.x, stamp.y);
        stamp.drawn = true;
    }
    const std::size_t bytes = static_cast<std::size_t>(stamp.width) * 4;
    for (int y = from; y < to; ++y)
        std::memcpy(band.row(y - firstRow) + static_cast<std::ptrdiff_t>(stamp.x) * 4, stamp.pixels.row(y - stamp.y), bytes);
    return true;
}

}  // namespace

media::Image squareCut(const media::Image& img, PixelSize size) {
    const PixelRect r = photoSquareCutRect(img.width(), img.height(), size.width, size.height);
    return media::crop(img, r.x, r.y, r.width, r.height);
}

media::BandedImage photoBands(const media::Image& frame, const PhotoPlan& plan, const std::optional<std::string>& stampText) {
    if (frame.empty()) return {};
    media::Placement placement{turnFor(plan.angle), plan.mirror};
    media::Image source = frame;
    if (plan.downscale) {
        // The scaler reads across rows, so a downscaled photo is placed whole first.
        media::Image placed = composePhoto(frame, PhotoPlan{plan.angle, plan.mirror, std::nullopt, std::nullopt}, std::nullopt);
        source = common::resizedImage2(placed, core::Size{static_cast<double>(plan.downscale->width),
                                                          static_cast<double>(plan.downscale->height)});
        placement = {};
        if (source.empty()) return {};
    }
    int placedW = 0, placedH = 0;
    media::placedSize(source, placement, placedW, placedH);
    PixelRect cut{0, 0, placedW, placedH};
    if (plan.squareCut) cut = photoSquareCutRect(placedW, placedH, plan.squareCut->width, plan.squareCut->height);
    if (cut.width <= 0 || cut.height <= 0) return {};

    // Planned now (the font fitted, the place known); drawn by the band that first needs it.
    std::shared_ptr<StampLayer> stamp;
    if (stampText) {
        common::DateStamp plan = common::planDateStamp(cut.width, cut.height, *stampText, 1, true);
        const core::Rect r = plan.bounds;
        const int x0 = static_cast<int>(std::floor(r.minX())), y0 = static_cast<int>(std::floor(r.minY()));
        const int x1 = static_cast<int>(std::ceil(r.maxX())), y1 = static_cast<int>(std::ceil(r.maxY()));
        if (x1 > x0 && y1 > y0) stamp = std::make_shared<StampLayer>(StampLayer{std::move(plan), x0, y0, x1 - x0, y1 - y0, {}, false});
    }

    media::BandedImage bands;
    bands.width = cut.width;
    bands.height = cut.height;
    bands.fill = [source, placement, cut, stamp](int firstRow, media::Image& band) {
        if (!media::placeRegion(source, placement, cut.x, cut.y + firstRow, band)) return false;
        return !stamp || overlay(*stamp, source, placement, cut, firstRow, band);
    };
    return bands;
}

media::Image composePhoto(const media::Image& frame, const PhotoPlan& plan, const std::optional<std::string>& stampText) {
    return media::materialize(photoBands(frame, plan, stampText));
}

}  // namespace camera
