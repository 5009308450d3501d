#include "app/shared/common_image.h"

#include <cmath>
#include <numbers>

#include "platform/media/pixel_ops.h"

namespace common {
namespace {

// Single-precision constants of the stamp layout, widened as the arithmetic widens them.
constexpr double kPortraitHeightFactor = 2.6f;
constexpr double kLandscapeHeightFactor = 3.1f;
constexpr double kUnfixedHeightFactor = 3.0;
constexpr double kLeftOffsetFactor = 1.3f;
constexpr double kWidthDivisor = 4.2;

constexpr long kFirstFontSize = 10;
constexpr long kLastFontSize = 298;
constexpr long kFallbackFontSize = 50;

constexpr double kStrokePercent = 0.3;
constexpr double kShadowBlur = 9.0;

}  // namespace

std::optional<media::Image> rotateImage(const media::Image& img, int angle) {
    if (img.empty()) return std::nullopt;
    switch (angle) {
        case 90: return media::rotate(img, media::Turn::Counterclockwise90);
        case 180: return media::rotate(img, media::Turn::Half);
        case 270: return media::rotate(img, media::Turn::Clockwise90);
        default: return std::nullopt;
    }
}

media::Image photoInversion(const media::Image& img) { return media::mirror(img, media::MirrorAxis::LeftRight); }

media::Image resizedImage2(const media::Image& img, core::Size resizedSize) {
    return media::scale(img, static_cast<int>(std::lround(resizedSize.width)),
                        static_cast<int>(std::lround(resizedSize.height)), media::ScaleFilter::Box);
}

media::FontSpec stampFont(double size) { return {"DejaVu Sans", size, true}; }

long textToFontSize(const std::string& text, long widthPixel) {
    // Widths grow with the size (the metrics are unhinted), so the first size that is too wide is
    // found by halving the range rather than measuring all 145.
    const auto wider = [&](long size) {
        return media::measureText(text, stampFont(static_cast<double>(size))).width > static_cast<double>(widthPixel);
    };
    long low = 0, high = (kLastFontSize - kFirstFontSize) / 2 + 1;  // step indices; high means none
    while (low < high) {
        const long mid = (low + high) / 2;
        if (wider(kFirstFontSize + 2 * mid)) high = mid;
        else low = mid + 1;
    }
    return low <= (kLastFontSize - kFirstFontSize) / 2 ? kFirstFontSize + 2 * low : kFallbackFontSize;
}

DateStampLayout dateStampLayout(int width, int height, long orientation, bool orientFixedFlg) {
    DateStampLayout layout;
    if (orientFixedFlg) {
        const bool portrait = height > width;
        layout.referenceLength = portrait ? width : height;
        layout.heightFactor = portrait ? kPortraitHeightFactor : kLandscapeHeightFactor;
    } else {
        layout.referenceLength = height;
        layout.heightFactor = (orientation == 6 || orientation == 8) ? kPortraitHeightFactor : kUnfixedHeightFactor;
    }
    layout.targetWidth = static_cast<long>(layout.referenceLength / kWidthDivisor);
    return layout;
}

media::TextTransform dateStampTransform(int width, int height, long orientation) {
    const double w = width, h = height;
    switch (orientation) {
        case 3: return {w, h, std::numbers::pi};
        case 6: return {w - h, w, -std::numbers::pi / 2};
        case 8: return {h, h - w, std::numbers::pi / 2};
        default: return {};
    }
}

media::TextStyle dateStampStyle(long fontSize) {
    media::TextStyle style;
    style.font = stampFont(static_cast<double>(fontSize));
    style.filled = true;
    style.fill = media::Colour::white();
    style.strokeWidth = static_cast<double>(fontSize) * kStrokePercent / 100;
    style.stroke = media::Colour::black();
    style.shadow = media::TextShadow{media::Colour::black(), kShadowBlur, {0, 0}};
    return style;
}

core::Point dateStampOrigin(int width, int height, double heightFactor, core::Size textSize) {
    return {width - kLeftOffsetFactor * textSize.width, height - heightFactor * textSize.height};
}

DateStamp planDateStamp(int width, int height, const std::string& text, long orientation, bool orientFixedFlg) {
    DateStamp stamp;
    if (width <= 0 || height <= 0 || text.empty()) return stamp;
    const DateStampLayout layout = dateStampLayout(width, height, orientation, orientFixedFlg);
    stamp.text = text;
    stamp.style = dateStampStyle(textToFontSize(text, layout.targetWidth));
    const core::Size textSize = media::measureText(text, stamp.style.font);
    stamp.origin = dateStampOrigin(width, height, layout.heightFactor, textSize);
    stamp.transform = dateStampTransform(width, height, orientation);
    stamp.bounds = media::textDrawBounds(width, height, text, stamp.style, stamp.origin, stamp.transform);
    return stamp;
}

void drawDateStamp(const DateStamp& stamp, media::Image& part, int x, int y) {
    if (part.empty() || stamp.text.empty()) return;
    media::TextTransform transform = stamp.transform;
    // Whole-pixel shifts, so the part gets exactly the pixels the whole picture would.
    transform.translateX -= x;
    transform.translateY -= y;
    media::drawText(part, stamp.text, stamp.style, stamp.origin, transform);
}

media::Image photoAndText(media::Image img, const std::string& text, long orientation, bool orientFixedFlg) {
    media::Image out = img.useCount() == 1 ? std::move(img) : img.clone();
    drawDateStamp(planDateStamp(out.width(), out.height(), text, orientation, orientFixedFlg), out, 0, 0);
    return out;
}

core::Rect photoAndTextBounds(const media::Image& img, const std::string& text, long orientation, bool orientFixedFlg) {
    if (img.empty()) return {};
    return planDateStamp(img.width(), img.height(), text, orientation, orientFixedFlg).bounds;
}

media::JpegResult subPhotoFileSave(const media::Image& img, const media::JpegMetadata& metaData,
                                   const std::filesystem::path& path) {
    return media::JpegWriter(media::kJpegQuality).toFile(img, metaData, path);
}

media::JpegResult subPhotoFileSave(const media::BandedImage& img, const media::JpegMetadata& metaData,
                                   const std::filesystem::path& path) {
    return media::JpegWriter(media::kJpegQuality).toFile(img, metaData, path);
}

}  // namespace common
