#pragma once

#include <array>

#include "platform/core/geometry.h"

namespace camera {

// One round lens button: its frame in the screen's coordinates and whether it is the chosen one
// (which is larger and framed).
struct LensButtonFrame {
    core::Rect frame;
    bool selected = false;
    bool shown = true;
    double side() const { return frame.width(); }
    double borderWidth() const { return selected ? 1.0 : 0.0; }
    double cornerRadius() const { return side() / 2; }
};

// The lens row: the row's frame, its buttons (the fixed row uses the first three), and for the
// automatic row the dark pill inside the row.
struct LensRowFrames {
    core::Rect row;
    std::array<LensButtonFrame, 4> buttons;
    bool shown = true;
    core::Rect pill;
    double pillAlpha = 0.15;
};

// The fixed row above the zoom bar: 134 points wide, three 26-point buttons; `selected` is the
// stored lens (1 to 3; any other value selects none).
LensRowFrames fixedLensRowLayout(double baseWidth, double sliderY, int selected);

// The fixed row as shown on the current camera, from its saved frames: hidden on the front camera
// or without a multi-lens back camera; a lens the device lacks is left out and the row closes up;
// `lifted` raises everything by 35 points (the manual panel has moved the row).
LensRowFrames fixedLensRowShown(LensRowFrames saved, bool frontCamera, int lensDeviceType, bool lifted);

// The automatic row: 180 points wide, four 26-point buttons; `active` is 1 to 4.
LensRowFrames autoLensRowLayout(double baseWidth, double sliderY, int active);

// The automatic row as shown for the lens selection, from the frames just laid out: hidden on the
// front camera; without ultra-wide (dual) the first button goes; without a virtual device only the
// centre button stays, without its pill; `lifted` raises everything by 35 points (the manual panel
// is open).
LensRowFrames autoLensRowShown(LensRowFrames saved, bool frontCamera, int lensSelect, bool lifted);

}  // namespace camera
