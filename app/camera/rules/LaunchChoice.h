#pragma once

#include <cstdint>
#include <string_view>

namespace camera {

// The capture mode (CameraPosi) and camera side (CameraDev) the screen runs with.
struct CameraChoice {
    int posi = 0;
    int dev = 0;
    bool operator==(const CameraChoice&) const = default;
};

// What a launcher's mode ("photo", "video", anything else asks nothing) and then a home-screen
// quick action (MenuProc) ask of the screen that now runs `now`; the quick action, applied second,
// wins.
CameraChoice launchChoice(CameraChoice now, std::string_view widgetMode, std::int64_t menuProc);

}  // namespace camera
