#pragma once

#include <cstdint>

#include "platform/capture/types.h"
#include "platform/media/image.h"

namespace capture {

// Everything about the camera that shows in a synthetic frame, apart from the frame's index.
struct SceneState {
    int width = 0;
    int height = 0;
    Position side = Position::Back;
    DeviceType lens = DeviceType::BuiltInWideAngleCamera;  // the physical lens in use
    double magnification = 1.0;  // how large the scene appears: zoom times lens power
    double zoomFactor = 1.0;     // the device's factor, printed
    float exposureGain = 1.0f;   // brightness factor from the exposure bias and the torch
    float castRed = 1.0f, castGreen = 1.0f, castBlue = 1.0f;  // colour cast of the white balance
    float lensPosition = 0.5f;
    float focusTarget = 0.5f;
    // The focus point of interest, in the frame's own axes (0 to 1).
    double focusX = 0.5, focusY = 0.5;
    float torchLevel = 0.0f;
    bool adjustingFocus = false;
    friend bool operator==(const SceneState&, const SceneState&) = default;
};

// Draws the synthetic scene: sky and ground (a wall on the front camera), a chart of colour patches
// and rings that grow with the zoom, blur halos that widen with defocus, a focus gauge and a focus mark at the point of interest, the lens
// and zoom label, a torch lamp, a moving marker and the frame code. Rows are filled with integer
// stores; a picture whose scene has not changed gets only its two moving bands redrawn.
class SceneRenderer {
public:
    // `sceneUnchanged`: `img` already holds this scene from an earlier frame.
    void render(media::Image& img, const SceneState& scene, std::uint64_t index, bool sceneUnchanged) const;
};

}  // namespace capture
