#pragma once

#include <memory>
#include <string>

#include "platform/capture/camera_system.h"
#include "platform/core/serial_queue.h"

namespace capture {

// The backend named on the command line: "synthetic" (devices from the catalogue) or
// "v4l2:/dev/videoN". Null with `error` set when the name is wrong; a V4L2 node that cannot be
// opened gives a system without devices and leaves the reason in `error`. Nothing is thrown.
// The synthetic camera draws its frames on `drawing`, or on the loop when none is given.
std::unique_ptr<CameraSystem> makeCameraSystem(core::RunLoop& loop, const std::string& name,
                                               const std::string& catalogue, std::shared_ptr<AudioSource> microphone,
                                               Error& error, std::shared_ptr<core::SerialQueue> drawing = nullptr);

}  // namespace capture
