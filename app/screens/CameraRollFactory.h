#pragma once

#include <functional>
#include <memory>

#include "app/screens/CameraRollServices.h"

namespace camera {
class CameraRollScreen;
}

namespace screens {

// A new library browser for each opening, all sharing `services`.
std::function<std::shared_ptr<camera::CameraRollScreen>()> cameraRollFactory(CameraRollServices services);

// The movie player screen for a file on the loop's clock: pictures decoded on `decodeQueue`,
// sound to `audio` when given. Null when the file is no movie.
std::shared_ptr<videoPlayerController> makeVideoPlayer(const std::filesystem::path& movie, core::RunLoop& loop,
                                                       std::shared_ptr<core::SerialQueue> decodeQueue,
                                                       bool withSound);

}  // namespace screens
