#pragma once

#include <filesystem>
#include <optional>

#include "platform/core/serial_queue.h"
#include "platform/photos/image_request.h"

namespace photos {

// Pictures of the library's assets: photos decoded with DCT scaling, movies from their first
// frame. Requests are decoded on the work queue, so the delivery queue (the main loop's queue in
// the application) never decodes, and answered on the delivery queue.
class ImageManager final : public ImageRequester {
public:
    ImageManager(std::filesystem::path libraryFolder, core::SerialQueue& workQueue, core::SerialQueue& deliveryQueue);

    ImageRequest requestImage(const Asset& asset, std::optional<PixelSize> target, ContentMode mode,
                              DeliveryMode delivery, DeliveryHandler handler) override;
    std::optional<ImageResult> requestImageNow(const Asset& asset, std::optional<PixelSize> target,
                                               ContentMode mode) const override;
    ImageRequest requestMovieFile(const Asset& asset, MovieHandler handler) override;

    // The playable file of a movie asset; null for photos and missing files.
    std::optional<std::filesystem::path> movieFile(const Asset& asset) const;

private:
    std::filesystem::path folder_;
    core::SerialQueue& work_;
    core::SerialQueue& delivery_;
};

}  // namespace photos
