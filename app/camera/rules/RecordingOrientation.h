#pragma once

#include "platform/capture/movie_file_output.h"

namespace camera {

// The recording orientation for the screen's orientation number (orientationNow): portrait upside
// down (2) and the two landscapes (3, 4) carry over as they are; anything else records portrait.
// The device's landscape left (3) is the movie's landscape right (3).
constexpr capture::RecordingOrientation recordingOrientationFor(int orientationNow) {
    switch (orientationNow) {
        case 2: return capture::RecordingOrientation::PortraitUpsideDown;
        case 3: return capture::RecordingOrientation::LandscapeRight;
        case 4: return capture::RecordingOrientation::LandscapeLeft;
        default: return capture::RecordingOrientation::Portrait;
    }
}

}  // namespace camera
