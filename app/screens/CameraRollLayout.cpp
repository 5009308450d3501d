/*
 * Pure geometry for the library browser, with no state. pagerFrame's width is the page pitch (base
 * width plus one gap), which pageFrame, pagerContentWidth and pageForOffset all derive from. The
 * rest size pictures, zoom rects, drag-to-close feedback, the top bar and the rotation for a
 * device orientation.
 */
#include "app/screens/CameraRollLayout.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace screens {

core::Rect pagerFrame(const core::Rect& baseBounds) {
    // Example: bounds x 0, width 375 give x -20 and width 415.
    return {baseBounds.origin.x - kPageGap / 2, baseBounds.origin.y, baseBounds.width() + kPageGap,
            baseBounds.height()};
}

core::Rect pageFrame(const core::Rect& baseBounds, int index) {
    const double pitch = baseBounds.width() + kPageGap;
    // Example: width 375 gives pitch 415, so page 2 sits at x = 830 + 20 = 850. y is 0 because the
    // frame is in the pager's own coordinates.
    return {pitch * index + kPageGap / 2, 0, baseBounds.width(), baseBounds.height()};
}

double pagerContentWidth(const core::Rect& baseBounds, int count, bool notched) {
    const core::Rect pager = pagerFrame(baseBounds);
    const double width = pager.width() * count;
    // Example: 3 pages of pitch 415 give 1245, or 1205 when notched and wider than tall.
    return notched && pager.width() > pager.height() ? width - kPageGap : width;
}

int pageForOffset(double offsetX, double baseWidth) {
    const double pitch = baseWidth + kPageGap;
    // Adding half a pitch rounds to the nearest page. With width 375 (pitch 415), offset 600 →
    // 1.95 → page 1 and offset 630 → 2.02 → page 2.
    return static_cast<std::int32_t>((offsetX + pitch / 2) / pitch);
}

core::Size pageImageSize(core::Size view, core::Size image) {
    const double W = view.width, H = view.height, w = image.width, h = image.height;
    // Any side that is zero or negative gives an empty size.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return {};
    if (H > W) {
        // Portrait: r is height over width, held in float precision. On a 375×812 view, a
        // 3000×4000 picture (r ≈ 1.33) gets 375×500, and a 1000×3000 picture (r = 3 > 2.17) gets
        // ≈270.7×812.
        const double r = static_cast<float>(h / w);
        return H / W < r ? core::Size{H / r, H} : core::Size{W, W * r};
    }
    // Landscape or square: r is width over height, and the same choice is made across the other
    // axis.
    const double r = static_cast<float>(w / h);
    return W / H < r ? core::Size{W, W / r} : core::Size{H * r, H};
}

core::Rect zoomRectForScale(core::Size pageSize, float scale, core::Point center) {
    // Example: a 375×812 page at scale 2.5 gives a 150×324.8 rect around the point.
    const double width = pageSize.width / scale;
    const double height = pageSize.height / scale;
    return {center.x - width / 2, center.y - height / 2, width, height};
}

DragFeedback dragFeedback(core::Point current, core::Point start, core::Point translation) {
    DragFeedback f;
    const double y = current.y + translation.y;
    // A drag at or above its start returns the defaults, and move stays false.
    if (y <= start.y) return f;
    f.move = true;
    f.center = {current.x + translation.x, y};
    // Both fall 0.01 per point below the start. At 30 points: alpha 0.7, scale 0.7. Past 65
    // points, setAlpha turns false, and zoomScale keeps falling without a bound here.
    const float a = 1.0f - static_cast<float>((y - start.y) / 100.0);
    f.setAlpha = a > 0.35f;
    f.alpha = a;
    f.zoomScale = 1 - (y - start.y) / 100;
    return f;
}

bool dragCloses(core::Point current, core::Point start) { return current.y - start.y > 70; }

core::Rect topBarFrame(const core::Rect& baseBounds, bool notched, float portraitTopInset) {
    core::Rect f{baseBounds.origin.x, 0, baseBounds.width(), 44};
    // Square bounds count as landscape and get 34. Example notched portrait with a 44 inset: y
    // -44, height 88.
    if (baseBounds.height() > baseBounds.width()) {
        if (notched) {
            f.origin.y = -portraitTopInset;
            f.size.height = static_cast<float>(portraitTopInset + 44.0f);
        }
    } else {
        f.size.height = 34;
    }
    return f;
}

InterfaceTurn interfaceTurn(int orientation, core::Size screen) {
    // Orientations 3 and 4 swap width and height. Any value other than 2, 3 or 4 (including 0, 5
    // and 6) means no turn.
    const core::Size across{screen.height, screen.width};
    switch (orientation) {
        case 2: return {std::numbers::pi, screen};
        case 3: return {std::numbers::pi / 2, across};
        case 4: return {-std::numbers::pi / 2, across};
        default: return {0, screen};
    }
}

}  // namespace screens
