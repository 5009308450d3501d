/*
 * Converts between the factor the device zooms at and the factor the lens row shows, and picks or
 * presets the automatic row's button from a shown factor; deviceZoomFactor undoes the halving that
 * shownZoomFactor applies.
 */
#include "app/camera/rules/LensAutoZoom.h"

#include <cmath>

#include "app/camera/rules/CaptureModes.h"

namespace camera {

double shownZoomFactor(float deviceZoom, int lensSelect) {
    const float tenths = std::floor(deviceZoom * 10.0f) / 10.0f;
    return wideLensAtFactorTwo(lensSelect) ? tenths * 0.5f : tenths;
}

int autoActiveButton(double shownFactor, int lensSelect, bool teleLensRitu5) {
    // A wide-only selection lights the centre button whatever the factor.
    if (lensSelect == LensSelectWide) return 2;
    if (shownFactor < 1.0) return 1;
    if (shownFactor < 2.0) return 2;
    // Example: 2.5 lights button 3 on a ratio-3 telephoto, while 3.0 lights button 4.
    return shownFactor < (teleLensRitu5 ? 5.0 : 3.0) ? 3 : 4;
}

double autoPresetShownFactor(int preset, bool teleLensRitu5) {
    switch (preset) {
        case 1: return 0.5;
        case 3: return 2.0;
        case 4: return teleLensRitu5 ? 5.0 : 3.0;
        default: return 1.0;
    }
}

double deviceZoomFactor(double shownFactor, int lensSelect) {
    return wideLensAtFactorTwo(lensSelect) ? shownFactor * 2.0 : shownFactor;
}

}  // namespace camera
