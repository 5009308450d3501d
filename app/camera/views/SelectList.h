#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace camera {

// The look the small pop-up lists of the camera screen share (self-timer, resolution).
inline constexpr double kSelectRowPitch = 45;
inline constexpr double kSelectRowHeight = 44;

// The dark, white-edged list panel.
std::shared_ptr<ui::ScrollView> makeSelectListPanel(ui::Rect frame, const std::string& identifier);

// One row of a list: bold white text on black, its own tap recogniser; the current row is framed
// in blue. Its identifier is `idPrefix` followed by the row number from 1.
std::shared_ptr<ui::Label> makeSelectListRow(ui::Rect frame, const std::string& text, int tag, bool current,
                                             const std::string& idPrefix,
                                             std::function<void(ui::GestureRecognizer&)> onTap);

}  // namespace camera
