#pragma once

#include <optional>

#include "platform/core/geometry.h"

namespace screens {

// The help picture scaled to the view's width, each side cut to whole points. Nothing for a
// picture without width or height (there is nothing to scale).
std::optional<core::Size> helpContentSize(double viewWidth, core::Size picture);

}  // namespace screens
