#pragma once

#include <optional>
#include <string>

#include "platform/core/geometry.h"

typedef struct _cairo cairo_t;

namespace ui {

// Dark text for light screens, light text for dark ones.
enum class StatusBarStyle { Dark, Light };

struct StatusBarContent {
    std::string time;                   // "9:41"
    std::optional<int> batteryPercent;  // none: no battery shown
    friend bool operator==(const StatusBarContent&, const StatusBarContent&) = default;
};

// The time of day of the main loop's clock ("H:MM", local time) and the machine's battery.
StatusBarContent currentStatusBarContent();

// The strip along the top of the screen: the time on the left, the battery on the right, on
// whatever lies below (the bar itself is transparent).
void drawStatusBar(cairo_t* cr, core::Rect bar, const StatusBarContent& content, StatusBarStyle style);

}  // namespace ui
