#pragma once

#include <optional>
#include <string>

#include "platform/ui/color.h"

namespace camera {

// What the recording time label shows.
struct RecTimeLabelLook {
    std::string text;
    ui::Color color;
};

// Whole minutes and seconds of a running recording ("01:05", minutes grow past two digits) in
// red; "00:00" in grey when nothing records (`recordedSeconds` empty).
RecTimeLabelLook recTimeLabel(std::optional<float> recordedSeconds);

}  // namespace camera
