#pragma once

#include "platform/core/geometry.h"

// The library browser's geometry and gesture rules, without a screen behind them.
namespace screens {

// Neighbouring pages are this far apart; the gap shows the pager's background.
inline constexpr double kPageGap = 40;
inline constexpr double kPhotoMaximumZoom = 2.5;

// The pager's frame: the base bounds widened by half a gap on each side. Its width is the pitch.
core::Rect pagerFrame(const core::Rect& baseBounds);
// Page i in the pager: x = pitch × i + half a gap, the base's size.
core::Rect pageFrame(const core::Rect& baseBounds, int index);
// The pager's content width for `count` pages; a notched screen in landscape loses one gap.
double pagerContentWidth(const core::Rect& baseBounds, int count, bool notched);
// The page whose middle the offset has passed (truncated toward zero, as a 32-bit integer).
int pageForOffset(double offsetX, double baseWidth);

// The size a picture of `image` size is laid out at on a `view` sized screen: it fills the
// screen's long side or its short side, whichever keeps the whole picture in view.
core::Size pageImageSize(core::Size view, core::Size image);

// The rect a double tap zooms to: the page's size divided by the scale, centred on the point.
core::Rect zoomRectForScale(core::Size pageSize, float scale, core::Point center);

// Drag down to close.
struct DragFeedback {
    bool move = false;           // the drag is below its start: the base view follows
    core::Point center;          // where the base view goes
    bool setAlpha = false;       // the fade has not reached its floor yet
    double alpha = 1;
    double zoomScale = 1;        // what the page is asked for (it holds at its minimum)
};
// The base view's centre `current`, the start `start` and the finger's move since the last event.
DragFeedback dragFeedback(core::Point current, core::Point start, core::Point translation);
// A drag released more than 70 points below its start closes the browser.
bool dragCloses(core::Point current, core::Point start);
inline constexpr double kDragMinimumZoom = 0.4;

// The top bar's frame before the insets are applied: 44 high (under the status bar as well on a
// notched portrait screen), 34 in landscape.
core::Rect topBarFrame(const core::Rect& baseBounds, bool notched, float portraitTopInset);

// The top bar's title shrinks down to this share of its font before it is cut.
inline constexpr double kTitleMinimumScale = 0.7;

// How often the browser looks at how the device is held.
inline constexpr double kOrientationPeriod = 0.1;

// The browser turned for a device orientation (1 portrait, 2 upside down, 3 top to the left, 4
// top to the right) on a `screen` sized display: its rotation (clockwise positive) and its size.
struct InterfaceTurn {
    double rotation = 0;
    core::Size size;
};
InterfaceTurn interfaceTurn(int orientation, core::Size screen);

}  // namespace screens
