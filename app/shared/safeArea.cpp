/*
 * Decides whether a screen is notched from its aspect ratio, then supplies fixed insets for that
 * case and moves frames by them. safeAreaInit must run before the three frame methods; until then
 * every inset is zero and they return the frame unchanged. insetsFor chooses the portrait or
 * landscape set from the view's shape.
 */
#include "app/shared/safeArea.h"

#include <algorithm>

#include "platform/system/device_profile.h"
#include "platform/ui/window.h"

safeArea::safeArea() : screen_(sys::currentDevice().screenSize) {}

safeArea::safeArea(core::Size screenBounds) : screen_(screenBounds) {}

bool safeArea::isNotchedScreen(core::Size s) {
    const double longer = std::max(s.width, s.height);
    const double shorter = std::min(s.width, s.height);
    // Rules out a zero or NaN short side before dividing.
    if (!(shorter > 0)) return false;
    // Computed in float before the comparison: 812 / 375 gives about 2.165, which counts as
    // notched; 667 / 375 gives about 1.778, which does not.
    const double ratio = static_cast<float>(longer / shorter);
    return ratio > 2.1 && ratio < 2.2;
}

void safeArea::setUpStatusBar(ui::Window& window, core::Size screenBounds) {
    const bool notched = isNotchedScreen(screenBounds);
    window.setStatusBarHeight(notched ? 44 : 20);
    window.setSafeAreaTop(notched ? 44 : 0);
}

bool safeArea::safeAreaiPhoneXCheck() const { return isNotchedScreen(screen_); }

// noSideInsets drops only the 44-point landscape side insets; the top and bottom values stay.
void safeArea::safeAreaInit(bool noSideInsets) {
    const bool notched = safeAreaiPhoneXCheck();
    f_SafeAreaPortrait_Top = notched ? 50 : 0;
    f_SafeAreaPortrait_Bottom = notched ? 34 : 0;
    f_SafeAreaPortrait_Left = 0;
    f_SafeAreaPortrait_Right = 0;
    f_SafeAreaLandscape_Top = 0;
    f_SafeAreaLandscape_Bottom = notched ? 21 : 0;
    f_SafeAreaLandscape_Left = notched && !noSideInsets ? 44 : 0;
    f_SafeAreaLandscape_Right = notched && !noSideInsets ? 44 : 0;
}

safeArea::Insets safeArea::insetsFor(const core::Rect& view) const {
    // A square view counts as landscape.
    if (view.height() > view.width()) {
        return {f_SafeAreaPortrait_Top, f_SafeAreaPortrait_Bottom, f_SafeAreaPortrait_Left, f_SafeAreaPortrait_Right};
    }
    return {f_SafeAreaLandscape_Top, f_SafeAreaLandscape_Bottom, f_SafeAreaLandscape_Left, f_SafeAreaLandscape_Right};
}

core::Rect safeArea::safeAreaSetBase(const core::Rect& frame, const core::Rect& view) const {
    const Insets i = insetsFor(view);
    const float horizontal = i.left + i.right;
    const float vertical = i.top + i.bottom;
    // A notched landscape frame of (0, 0, 812, 375) becomes (44, 0, 724, 354).
    return {frame.minX() + i.left, frame.minY() + i.top, frame.width() - horizontal, frame.height() - vertical};
}

core::Rect safeArea::safeAreaSetTop(const core::Rect& frame, const core::Rect& view) const {
    const Insets i = insetsFor(view);
    return {frame.minX() + i.left, frame.minY() + i.top, frame.width(), frame.height()};
}

core::Rect safeArea::safeAreaSetBottom(const core::Rect& frame, const core::Rect& view) const {
    const Insets i = insetsFor(view);
    // The bottom inset is subtracted from y, unlike the top inset in safeAreaSetTop.
    return {frame.minX() + i.left, frame.minY() - i.bottom, frame.width(), frame.height()};
}
