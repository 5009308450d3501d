#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/serial_queue.h"
#include "platform/media/image.h"
#include "platform/photos/image_scaling.h"
#include "platform/photos/types.h"

namespace photos {

struct ImageResult {
    media::Image image;
    std::string uniformType;        // "public.jpeg" for photos, "com.apple.quicktime-movie" for movies
    std::filesystem::path file;     // the asset's file in the library
};

// Pictures of assets at a requested size: photos decoded with DCT scaling, movies from their first
// frame. Requests are decoded on the work queue and answered on the delivery queue (the main loop's
// queue in the application).
class ImageManager {
public:
    using Handler = std::function<void(std::optional<ImageResult>)>;

    ImageManager(std::filesystem::path libraryFolder, core::SerialQueue& workQueue, core::SerialQueue& deliveryQueue);

    // Answers at once on the calling thread. No target: the full size.
    std::optional<ImageResult> requestImageNow(const Asset& asset, std::optional<PixelSize> target,
                                               ContentMode mode) const;
    // The handler is called exactly once, on the delivery queue; null when there is no picture.
    void requestImage(const Asset& asset, std::optional<PixelSize> target, ContentMode mode, Handler handler) const;

    // The playable file of a movie asset; null for photos and missing files.
    std::optional<std::filesystem::path> movieFile(const Asset& asset) const;

private:
    std::filesystem::path folder_;
    core::SerialQueue& work_;
    core::SerialQueue& delivery_;
};

}  // namespace photos
