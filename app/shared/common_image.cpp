/*
 * Builds the date stamp drawn onto photos, plus the turn, mirror, resize and JPEG-save helpers the
 * photo path uses. The stamp is planned in one place: planStamp takes the layout from
 * dateStampLayout, fits the font with textToFontSize, then takes style, origin, orientation
 * transform and pixel bounds. drawOverlay renders that plan into a picture just large enough for
 * the bounds. dateStampOverlay keeps the last overlay behind a mutex, photoAndText blends it onto
 * the photo, and photoAndTextBounds returns the same bounds without drawing.
 */
#include "app/shared/common_image.h"

#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/media/pixel_ops.h"
#include "platform/media/text_drawing.h"
#include "platform/media/typeface.h"

namespace common {
namespace {

// Single-precision constants of the stamp layout, widened as the arithmetic widens them.
constexpr double kPortraitHeightFactor = 2.6f;
constexpr double kLandscapeHeightFactor = 3.1f;
constexpr double kUnfixedHeightFactor = 3.0;
constexpr double kLeftOffsetFactor = 1.3f;
constexpr double kWidthDivisor = 4.2;

// Candidate sizes run 10, 12, ..., 298, so step index i stands for size 10 + 2i and the last index
// is 144.
constexpr long kFirstFontSize = 10;
constexpr long kLastFontSize = 298;
constexpr long kFallbackFontSize = 50;

// A percent of the font size: a size of 100 gives a 0.3-pixel outline.
constexpr double kStrokePercent = 0.3;
constexpr double kShadowBlur = 9.0;

}  // namespace

// Only these exact angles map; 0, -90 or 360 give nothing.
std::optional<media::Turn> rotateImageTurn(int angle) {
    switch (angle) {
        case 90: return media::Turn::Counterclockwise90;
        case 180: return media::Turn::Half;
        case 270: return media::Turn::Clockwise90;
        default: return std::nullopt;
    }
}

std::optional<media::Image> rotateImage(const media::Image& img, int angle) {
    const std::optional<media::Turn> turn = rotateImageTurn(angle);
    // An empty picture and an unsupported angle both give nothing, so a caller cannot tell them
    // apart.
    if (img.empty() || !turn) return std::nullopt;
    return media::rotate(img, *turn);
}

media::Image photoInversion(const media::Image& img) { return media::mirror(img, media::MirrorAxis::LeftRight); }

media::Image resizedImage2(const media::Image& img, core::Size resizedSize) {
    // std::lround rounds halves away from zero, so a width of 99.5 becomes 100 pixels.
    return media::scale(img, static_cast<int>(std::lround(resizedSize.width)),
                        static_cast<int>(std::lround(resizedSize.height)), media::ScaleFilter::Box);
}

media::FontSpec stampFont(double size) { return {media::kLatinFamily, size, true}; }

long textToFontSize(const std::string& text, long widthPixel) {
    // Widths grow with the size (the metrics are unhinted), so the first size that is too wide is
    // found by halving the range rather than measuring all 145.
    const auto wider = [&](long size) {
        return media::measureText(text, stampFont(static_cast<double>(size))).width > static_cast<double>(widthPixel);
    };
    // high starts at 145, one past index 144, and ends there only when no candidate is too wide.
    long low = 0, high = (kLastFontSize - kFirstFontSize) / 2 + 1;  // step indices; high means none
    while (low < high) {
        const long mid = (low + high) / 2;
        // Widths only grow with size, so once mid is too wide the answer lies at or below mid.
        if (wider(kFirstFontSize + 2 * mid)) high = mid;
        else low = mid + 1;
    }
    // With a target of 200 pixels, where size 40 measures 198 and size 42 measures 205, the search
    // stops at index 16 and returns 42.
    return low <= (kLastFontSize - kFirstFontSize) / 2 ? kFirstFontSize + 2 * low : kFallbackFontSize;
}

DateStampLayout dateStampLayout(int width, int height, long orientation, bool orientFixedFlg) {
    DateStampLayout layout;
    if (orientFixedFlg) {
        const bool portrait = height > width;
        // With a fixed orientation the pixel shape decides: a 3024 x 4032 picture uses its width
        // of 3024, and so does a 4032 x 3024 one through its height.
        layout.referenceLength = portrait ? width : height;
        layout.heightFactor = portrait ? kPortraitHeightFactor : kLandscapeHeightFactor;
    } else {
        layout.referenceLength = height;
        // Without it the height is always the reference, and only EXIF orientations 6 and 8 switch
        // to the portrait factor.
        layout.heightFactor = (orientation == 6 || orientation == 8) ? kPortraitHeightFactor : kUnfixedHeightFactor;
    }
    // The cast truncates toward zero, so 3024 / 4.2 gives a target of about 720.
    layout.targetWidth = static_cast<long>(layout.referenceLength / kWidthDivisor);
    return layout;
}

media::TextTransform dateStampTransform(int width, int height, long orientation) {
    const double w = width, h = height;
    // Each case pairs a half or quarter turn with a translation built from width and height;
    // orientation 1 and any unknown value take the default transform.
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
    // The x leaves a gap of 0.3 text widths on the right: on a 4032-wide picture a 700-wide text
    // starts at 3122 and ends at 3822.
    return {width - kLeftOffsetFactor * textSize.width, height - heightFactor * textSize.height};
}

namespace {

// Drawing and photoAndTextBounds both use this one plan, so the reported bounds always match what
// is drawn.
struct StampPlan {
    media::TextStyle style;
    core::Point origin;
    media::TextTransform transform;
    core::Rect bounds;
};

StampPlan planStamp(int width, int height, const std::string& text, long orientation, bool orientFixedFlg) {
    const DateStampLayout layout = dateStampLayout(width, height, orientation, orientFixedFlg);
    StampPlan plan;
    plan.style = dateStampStyle(textToFontSize(text, layout.targetWidth));
    // Measured again at the chosen size, which can be wider than the target width.
    const core::Size textSize = media::measureText(text, plan.style.font);
    plan.origin = dateStampOrigin(width, height, layout.heightFactor, textSize);
    plan.transform = dateStampTransform(width, height, orientation);
    plan.bounds = media::textDrawBounds(width, height, text, plan.style, plan.origin, plan.transform);
    return plan;
}

DateStampOverlay drawOverlay(int width, int height, const std::string& text, long orientation, bool orientFixedFlg) {
    DateStampOverlay overlay;
    // An empty picture or text gives an overlay with empty pixels at (0, 0).
    if (width <= 0 || height <= 0 || text.empty()) return overlay;
    StampPlan plan = planStamp(width, height, text, orientation, orientFixedFlg);
    // Floor and ceil widen the fractional bounds to the whole pixels that touch them.
    const int x0 = static_cast<int>(std::floor(plan.bounds.minX())), y0 = static_cast<int>(std::floor(plan.bounds.minY()));
    const int x1 = static_cast<int>(std::ceil(plan.bounds.maxX())), y1 = static_cast<int>(std::ceil(plan.bounds.maxY()));
    if (x1 <= x0 || y1 <= y0) return overlay;
    overlay.pixels = media::Image::create(x1 - x0, y1 - y0);
    overlay.x = x0;
    overlay.y = y0;
    // Whole-pixel shifts, so the overlay holds exactly what the whole picture would get there.
    plan.transform.translateX -= x0;
    plan.transform.translateY -= y0;
    media::drawText(overlay.pixels, text, plan.style, plan.origin, plan.transform);
    return overlay;
}

// Every input that changes the overlay; the text compares by value.
struct StampKey {
    int width, height;
    std::string text;
    long orientation;
    bool fixed;
    bool operator==(const StampKey& o) const {
        return width == o.width && height == o.height && text == o.text && orientation == o.orientation && fixed == o.fixed;
    }
};

}  // namespace

// A one-entry cache. The mutex guards both statics, and drawing happens under it, so concurrent
// callers wait. The returned shared pointer keeps an overlay alive even after a later call
// replaces it.
std::shared_ptr<const DateStampOverlay> dateStampOverlay(int width, int height, const std::string& text,
                                                         long orientation, bool orientFixedFlg) {
    static std::mutex mutex;
    static std::optional<StampKey> lastKey;
    static std::shared_ptr<const DateStampOverlay> last;
    const StampKey key{width, height, text, orientation, orientFixedFlg};
    std::lock_guard lock(mutex);
    // The first call finds no overlay; after that, any changed input redraws.
    if (!last || lastKey != key) {
        last = std::make_shared<const DateStampOverlay>(drawOverlay(width, height, text, orientation, orientFixedFlg));
        lastKey = key;
    }
    return last;
}

media::Image photoAndText(media::Image img, const std::string& text, long orientation, bool orientFixedFlg) {
    // When no one else holds the buffer it is drawn on directly; otherwise it is cloned, so the
    // caller's picture is untouched.
    media::Image out = img.useCount() == 1 ? std::move(img) : img.clone();
    const auto overlay = dateStampOverlay(out.width(), out.height(), text, orientation, orientFixedFlg);
    media::blendOver(overlay->pixels, out, overlay->x, overlay->y);
    return out;
}

core::Rect photoAndTextBounds(const media::Image& img, const std::string& text, long orientation, bool orientFixedFlg) {
    if (img.empty() || text.empty()) return {};
    return planStamp(img.width(), img.height(), text, orientation, orientFixedFlg).bounds;
}

media::JpegResult subPhotoFileSave(const media::Image& img, const media::JpegMetadata& metaData,
                                   const std::filesystem::path& path) {
    // Both overloads write at the same quality.
    return media::JpegWriter(media::kJpegQuality).toFile(img, metaData, path);
}

media::JpegResult subPhotoFileSave(const media::BandedImage& img, const media::JpegMetadata& metaData,
                                   const std::filesystem::path& path) {
    return media::JpegWriter(media::kJpegQuality).toFile(img, metaData, path);
}

}  // namespace common
