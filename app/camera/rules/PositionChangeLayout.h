#pragma once

#include "platform/core/geometry.h"

namespace camera {

// The mode chooser's geometry: a 240 x 110 panel centred across the chooser, at h / 1.5 from its
// top (h / 1.3 on a pad), holding two 115 x 105 cells side by side (0 video, 1 photo), each with
// a 60 x 60 picture and a label above it.
inline constexpr double kPosiPanelWidth = 240;
inline constexpr double kPosiPanelHeight = 110;

core::Rect posiPanelFrame(core::Size chooser, bool pad);
core::Rect posiCellFrame(int index);
// In the cell.
inline core::Rect posiPictureFrame() { return {27.5, 30, 60, 60}; }
inline core::Rect posiLabelFrame() { return {32.5, 10, 50, 20}; }

}  // namespace camera
