/*
 * Computes frames for the two lens-button rows above the zoom bar. layoutRow spreads the fixed
 * row's three or the automatic row's four buttons evenly, and the two ...Shown functions adapt
 * those frames to the current camera: hiding the row, dropping a missing lens's button and closing
 * the gap, narrowing the row and lifting everything while the manual panel is open. LensRowFrames
 * is passed and returned by value, so the caller's saved frames are not altered.
 */
#include "app/camera/rules/LensRowLayout.h"

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/rules/LensDevice.h"
#include "app/camera/rules/ManualPanelGeometry.h"

namespace camera {

namespace {

constexpr double kRowHeight = 42;
constexpr double kRowAboveSlider = 35;
constexpr double kButtonSide = 26;
constexpr double kSelectedSide = 36;
constexpr double kSelectedInset = 5;
constexpr double kButtonTop = 8;
// Closing the row up for a missing lens.
constexpr double kCloseUp = 21;

// `count` buttons spread over a row of `width`, equal gaps between and at both ends.
LensRowFrames layoutRow(double baseWidth, double sliderY, double width, int count, int selected) {
    LensRowFrames f;
    f.row = core::Rect((baseWidth - width) / 2, sliderY - kRowAboveSlider, width, kRowHeight);
    // Example: the fixed row, 134 wide with three 26-point buttons, gets (134 - 78) / 4 = 14
    // points per gap.
    const double gap = (width - kButtonSide * count) / (count + 1);
    for (int i = 1; i <= count; ++i) {
        const bool sel = i == selected;
        // A selected button grows from 26 to 36 and shifts up and left by 5, so its centre stays
        // where the 26-point button's would be.
        const double inset = sel ? kSelectedInset : 0;
        const double side = sel ? kSelectedSide : kButtonSide;
        LensButtonFrame& b = f.buttons[static_cast<std::size_t>(i - 1)];
        b.frame = core::Rect(f.row.minX() + gap * i + kButtonSide * (i - 1) - inset, f.row.minY() + kButtonTop - inset, side,
                             side);
        b.selected = sel;
    }
    // Slots from count on are hidden, so the fixed row's fourth button never shows.
    for (int i = count; i < 4; ++i) f.buttons[static_cast<std::size_t>(i)].shown = false;
    // The pill spans the whole row in the row's own coordinates; autoLensRowShown replaces it with
    // an inset one.
    f.pill = core::Rect(0, 0, width, kRowHeight);
    return f;
}

// Buttons are numbered from 1 here, as in the public functions.
LensButtonFrame& button(LensRowFrames& f, int i) { return f.buttons[static_cast<std::size_t>(i - 1)]; }

void moveButtons(LensRowFrames& f, int first, int last, double dx) {
    for (int i = first; i <= last; ++i) button(f, i).frame = button(f, i).frame.offsetBy(dx, 0);
}

void narrowRow(LensRowFrames& f, double each) {
    // Trims `each` from both sides, so the row stays centred.
    f.row = core::Rect(f.row.minX() + each, f.row.minY(), f.row.width() - 2 * each, f.row.height());
}

void liftRow(LensRowFrames& f) {
    // Row and buttons rise together; the pill is in row coordinates and moves with the row.
    f.row = f.row.offsetBy(0, -kManualPanelLift);
    for (auto& b : f.buttons) b.frame = b.frame.offsetBy(0, -kManualPanelLift);
}

LensRowFrames hiddenRow(LensRowFrames f) {
    f.shown = false;
    for (auto& b : f.buttons) b.shown = false;
    return f;
}

}  // namespace

LensRowFrames fixedLensRowLayout(double baseWidth, double sliderY, int selected) {
    return layoutRow(baseWidth, sliderY, 134, 3, selected);
}

LensRowFrames fixedLensRowShown(LensRowFrames f, bool frontCamera, int lensDeviceType, bool lifted) {
    // Both cases keep the frames but mark the row and every button hidden.
    if (frontCamera || lensDeviceType == LensDeviceNone) return hiddenRow(f);
    f.shown = true;
    for (int i = 1; i <= 3; ++i) button(f, i).shown = true;
    if (lifted) liftRow(f);
    // Dual-wide lacks the telephoto: button 3 goes, the row loses 21 on each side, and buttons 1
    // and 2 shift right 21 so they keep their distance from the row's new left edge.
    if (lensDeviceType == LensDeviceDualWide) {
        button(f, 3).shown = false;
        narrowRow(f, kCloseUp);
        moveButtons(f, 1, 2, kCloseUp);
    } else if (lensDeviceType == LensDeviceDual) {
        button(f, 1).shown = false;
        narrowRow(f, kCloseUp);
        moveButtons(f, 2, 3, -kCloseUp);
    }
    return f;
}

LensRowFrames autoLensRowLayout(double baseWidth, double sliderY, int active) {
    return layoutRow(baseWidth, sliderY, 180, 4, active);
}

LensRowFrames autoLensRowShown(LensRowFrames f, bool frontCamera, int lensSelect, bool lifted) {
    if (frontCamera) return hiddenRow(f);
    f.shown = true;
    if (lifted) liftRow(f);
    // Alpha is set before the cases, so only the wide-only case clears it.
    f.pillAlpha = 0.15;
    for (auto& b : f.buttons) b.shown = true;
    if (lensSelect == LensSelectAutoDual) {
        button(f, 1).shown = false;
        // The row shrinks from 180 to 144 wide.
        narrowRow(f, 18);
        moveButtons(f, 2, 4, -kCloseUp);
    } else if (lensSelect == LensSelectWide) {
        f.pillAlpha = 0;
        for (int i : {1, 3, 4}) button(f, i).shown = false;
        // Wide only: 180 - 80 = 100 wide, with the centre button moved right 21.
        narrowRow(f, 40);
        moveButtons(f, 2, 2, kCloseUp);
    }
    // The pill is inset 6 on each side of the possibly narrowed row, e.g. 168 wide on the full
    // 180-point row.
    f.pill = core::Rect(6, 0, f.row.width() - 12, f.row.height());
    return f;
}

}  // namespace camera
