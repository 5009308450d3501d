#pragma once

namespace camera {

// The factor shown to the user for a device zoom factor: cut down to a tenth, then halved on
// dual-wide and triple devices, all in single precision. Device 2.19 on a triple shows 1.05 as a
// float (1.0499999...), which reads "1.0x".
double shownZoomFactor(float deviceZoom, int lensSelect);

// The automatic row's active button (1 to 4) for a shown factor.
int autoActiveButton(double shownFactor, int lensSelect, bool teleLensRitu5);

// Preset 1 to 4 as a shown factor: 0.5, 1.0, 2.0, 3.0 (5.0 on a ratio-5 telephoto); 1.0 otherwise.
double autoPresetShownFactor(int preset, bool teleLensRitu5);

// The device factor for a shown factor: doubled on dual-wide and triple devices.
double deviceZoomFactor(double shownFactor, int lensSelect);

}  // namespace camera
