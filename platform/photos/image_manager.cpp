#include "platform/photos/image_manager.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/photos/file_names.h"
#include "platform/photos/poster_frame.h"

namespace photos {
namespace {

std::optional<std::filesystem::path> fileIn(const std::filesystem::path& folder, const Asset& asset) {
    if (!isSafeFileName(asset.fileName)) return std::nullopt;
    auto path = folder / asset.fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

std::optional<ImageResult> loadImage(const std::filesystem::path& folder, const Asset& asset,
                                     std::optional<PixelSize> target, ContentMode mode) {
    const auto path = fileIn(folder, asset);
    if (!path) return std::nullopt;
    ImageResult result;
    result.file = *path;
    if (asset.mediaType == MediaType::Video) {
        auto frame = decodePosterFrame(*path);
        if (!frame) return std::nullopt;
        result.image = scaleOpaqueImage(*frame, deliveredSize(frame->width(), frame->height(), target, mode));
        result.uniformType = "com.apple.quicktime-movie";
    } else {
        std::ifstream in(*path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto image = decodeJpegForTarget(bytes, target, mode);
        if (!image) return std::nullopt;
        result.image = std::move(*image);
        result.uniformType = "public.jpeg";
    }
    if (result.image.empty()) return std::nullopt;
    return result;
}

}  // namespace

ImageManager::ImageManager(std::filesystem::path libraryFolder, core::SerialQueue& workQueue,
                           core::SerialQueue& deliveryQueue)
    : folder_(std::move(libraryFolder)), work_(workQueue), delivery_(deliveryQueue) {}

std::optional<ImageResult> ImageManager::requestImageNow(const Asset& asset, std::optional<PixelSize> target,
                                                         ContentMode mode) const {
    return loadImage(folder_, asset, target, mode);
}

void ImageManager::requestImage(const Asset& asset, std::optional<PixelSize> target, ContentMode mode,
                                Handler handler) const {
    core::SerialQueue* delivery = &delivery_;
    work_.async([folder = folder_, asset, target, mode, handler = std::move(handler), delivery]() mutable {
        auto result = loadImage(folder, asset, target, mode);
        delivery->async([handler = std::move(handler), result = std::move(result)]() mutable {
            if (handler) handler(std::move(result));
        });
    });
}

std::optional<std::filesystem::path> ImageManager::movieFile(const Asset& asset) const {
    if (asset.mediaType != MediaType::Video) return std::nullopt;
    return fileIn(folder_, asset);
}

}  // namespace photos
