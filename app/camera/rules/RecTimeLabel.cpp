/*
 * Formats the recording clock's text and colour from an optional elapsed time.
 */
#include "app/camera/rules/RecTimeLabel.h"

#include <cstdio>

namespace camera {

RecTimeLabelLook recTimeLabel(std::optional<float> recordedSeconds) {
    if (!recordedSeconds) return {"00:00", ui::Color::rgb(0.8, 0.8, 0.8, 0.8)};
    // A negative time counts as zero.
    const float t = *recordedSeconds > 0 ? *recordedSeconds : 0.0f;
    const long minutes = static_cast<long>(t / 60.0f);
    // Both parts truncate: 125.9 s gives minutes 2 and seconds 5, shown as "02:05".
    const long seconds = static_cast<long>(t - 60.0f * static_cast<float>(minutes));
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld", minutes, seconds);
    return {text, ui::Color::rgb(0.9, 0.07, 0.15, 0.95)};
}

}  // namespace camera
