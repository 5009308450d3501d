/*
 * Decides whether the one-time lock-screen widget guide appears and lays out its card from the
 * guide's size. The two functions share no state and can be called in either order.
 */
#include "app/camera/rules/GuideCondition.h"

#include "platform/system/device_profile.h"

namespace camera {

bool lockWidgetGuideShouldShow(const GuideConditionInputs& in) {
    if (sys::compareVersions(in.systemVersion, "16.0") < 0) return false;
    if (in.pad) return false;
    if (in.gengoCheck != "日本") return false;
    // Any switch value other than 1 or 2, the default 0 included, hides the guide whatever the
    // launch count.
    switch (in.remoteSwitch) {
        case 1:
            if (in.appStartCnt != 2) return false;
            break;
        case 2:
            if (in.appStartCnt < 2) return false;
            break;
        default: return false;
    }
    return !in.shownBefore;
}

GuideLayout guideLayout(core::Size size) {
    const double W = size.width, H = size.height;
    GuideLayout l;
    // The ratio is taken in single precision, so a screen at least twice as tall as wide gets the
    // larger 0.15 margin; e.g. 390 x 844 gives 2.16, so k is 0.15.
    l.k = static_cast<float>(H / W) < 2.0f ? 0.09f : 0.15f;
    const double k = l.k;
    const double side = W - 0.24 * W;
    l.card = {0.06 * W, k * H, W - 0.12 * W, H - 2 * k * H};
    l.image = {0.12 * W, 1.5 * k * H, side, side};
    l.message = {0.12 * W, 1.5 * k * H + side + 7, side, 120};
    // The button's bottom sits 25 points above the card's bottom edge, k*H + (H - 2kH), and it is
    // inset 40 points from each side of the image column.
    l.okButton = {0.12 * W + 40, k * H + (H - 2 * k * H) - 70, side - 80, 45};
    return l;
}

}  // namespace camera
