#pragma once

#include <string>

#include "platform/core/geometry.h"

namespace ui {

// The pixels a window's inside may take on the desktop: the display's work area (without panels
// and docks) less the frame the window manager draws around the window. Zero or less: not known.
struct WorkArea {
    int width = 0;
    int height = 0;
};

// The scale (window pixels per point) at which a screen of `points` is shown: the asked one when
// the whole screen fits `area` at it, else the largest at which it does, so that nothing of the
// device is cut off. An area that is not known leaves the asked scale.
double fittingScale(core::Size points, double asked, WorkArea area);

// What the user is told once when the window is shown at a smaller scale than asked.
std::string reducedScaleNote(double asked, double shown);

}  // namespace ui
