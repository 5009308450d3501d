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
    for (long size = kFirstFontSize; size <= kLastFontSize; size += 2)
        if (media::measureText(text, stampFont(static_cast<double>(size))).width > static_cast<double>(widthPixel))
            return size;
    return kFallbackFontSize;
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

namespace {

struct StampPlan {
    media::TextStyle style;
    core::Point origin;
    media::TextTransform transform;
};

StampPlan planStamp(const media::Image& img, const std::string& text, long orientation, bool orientFixedFlg) {
    const DateStampLayout layout = dateStampLayout(img.width(), img.height(), orientation, orientFixedFlg);
    StampPlan plan;
    plan.style = dateStampStyle(textToFontSize(text, layout.targetWidth));
    const core::Size textSize = media::measureText(text, plan.style.font);
    plan.origin = dateStampOrigin(img.width(), img.height(), layout.heightFactor, textSize);
    plan.transform = dateStampTransform(img.width(), img.height(), orientation);
    return plan;
}

}  // namespace

media::Image photoAndText(media::Image img, const std::string& text, long orientation, bool orientFixedFlg) {
    media::Image out = img.useCount() == 1 ? std::move(img) : img.clone();
    if (out.empty() || text.empty()) return out;
    const StampPlan plan = planStamp(out, text, orientation, orientFixedFlg);
    media::drawText(out, text, plan.style, plan.origin, plan.transform);
    return out;
}

core::Rect photoAndTextBounds(const media::Image& img, const std::string& text, long orientation, bool orientFixedFlg) {
    if (img.empty() || text.empty()) return {};
    const StampPlan plan = planStamp(img, text, orientation, orientFixedFlg);
    return media::textDrawBounds(img, text, plan.style, plan.origin, plan.transform);
}

media::JpegResult subPhotoFileSave(const media::Image& img, const media::JpegMetadata& metaData,
                                   const std::filesystem::path& path) {
    return media::JpegWriter(media::kJpegQuality).toFile(img, metaData, path);
}

}  // namespace common
