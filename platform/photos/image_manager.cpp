/*
 * Loads the pictures and movie files of library assets. A file is used only when its name passes
 * isSafeFileName and it names a regular file in the library folder. Photos are read whole, decoded
 * and turned upright from their EXIF orientation; movies give their poster frame, scaled.
 * requestImageNow does this on the calling thread. requestImage does it on the work queue and
 * posts each delivery to the delivery queue, checking a cancel flag it shares with the returned
 * token before decoding, between the rough and final decodes, and just before the handler runs.
 */
#include "platform/photos/image_manager.h"

#include <cstdio>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/media/jpeg_metadata.h"
#include "platform/media/pixel_ops.h"
#include "platform/photos/file_names.h"
#include "platform/photos/poster_frame.h"

namespace photos {
namespace {

constexpr const char* kJpegType = "public.jpeg";
constexpr const char* kMovieType = "com.apple.quicktime-movie";

// Null when the name fails isSafeFileName or the path is not a regular file; the error_code
// overload turns a filesystem error into null instead of an exception.
std::optional<std::filesystem::path> fileIn(const std::filesystem::path& folder, const Asset& asset) {
    if (!isSafeFileName(asset.fileName)) return std::nullopt;
    auto path = folder / asset.fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

// Empty when the file cannot be opened, is empty, or cannot be sized (ftell gives -1). The second
// resize trims to what fread actually returned, so a short read leaves no zero-filled tail.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<std::size_t>(size));
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        }
    }
    std::fclose(f);
    return bytes;
}

// Folds a failed decode and an empty picture into the same null, so callers see one "no picture"
// case.
std::optional<ImageResult> resultOf(std::optional<media::Image> image, const std::filesystem::path& file,
                                    const char* type) {
    if (!image || image->empty()) return std::nullopt;
    return ImageResult{std::move(*image), type, file};
}

// A photo as it is meant to be seen: one stored on its side with an EXIF orientation is turned
// upright, and the target applies to the upright picture.
std::optional<media::Image> decodePhoto(std::span<const std::uint8_t> jpeg, std::optional<PixelSize> target,
                                        ContentMode mode, bool degraded) {
    // A missing or unreadable orientation counts as 1.
    const int orientation = media::readExifOrientation(jpeg).value_or(1);
    const media::Placement upright = media::placementForExifOrientation(orientation);
    const bool quarter = upright.turn && *upright.turn != media::Turn::Half;
    // The decode happens before turning, so a quarter turn swaps the target's sides: a 300 x 200
    // target on a photo stored on its side is decoded against 200 x 300 and comes out 300 x 200
    // once turned. A half turn keeps the sides.
    if (target && quarter) std::swap(target->width, target->height);
    auto image = degraded ? decodeJpegDegraded(jpeg, target, mode) : decodeJpegForTarget(jpeg, target, mode);
    // A null decode, or a placement with neither a turn nor a mirror, goes out as decoded.
    if (!image || (!upright.turn && !upright.mirrored)) return image;
    return media::place(*image, upright);
}

std::optional<ImageResult> loadMovie(const std::filesystem::path& path, std::optional<PixelSize> target,
                                     ContentMode mode) {
    auto frame = decodePosterFrame(path);
    if (!frame) return std::nullopt;
    // With no target, deliveredSize gives the frame's own size and scaleOpaqueImage returns the
    // frame unscaled.
    return resultOf(scaleOpaqueImage(*frame, deliveredSize(frame->width(), frame->height(), target, mode)), path,
                    kMovieType);
}

std::optional<ImageResult> loadImage(const std::filesystem::path& folder, const Asset& asset,
                                     std::optional<PixelSize> target, ContentMode mode) {
    const auto path = fileIn(folder, asset);
    if (!path) return std::nullopt;
    if (asset.mediaType == MediaType::Video) return loadMovie(*path, target, mode);
    return resultOf(decodePhoto(readBytes(*path), target, mode, false), *path, kJpegType);
}

using Cancelled = std::shared_ptr<std::atomic<bool>>;

// Hands one delivery to the handler on the delivery queue, unless the request is cancelled by then.
void deliver(core::SerialQueue& queue, const Cancelled& cancelled,
             const std::shared_ptr<ImageRequester::DeliveryHandler>& handler, ImageDelivery delivery) {
    queue.async([cancelled, handler, delivery = std::move(delivery)] {
        if (!cancelled->load() && *handler) (*handler)(delivery);
    });
}

}  // namespace

ImageManager::ImageManager(std::filesystem::path libraryFolder, core::SerialQueue& workQueue,
                           core::SerialQueue& deliveryQueue)
    : folder_(std::move(libraryFolder)), work_(workQueue), delivery_(deliveryQueue) {}

std::optional<ImageResult> ImageManager::requestImageNow(const Asset& asset, std::optional<PixelSize> target,
                                                         ContentMode mode) const {
    return loadImage(folder_, asset, target, mode);
}

ImageRequest ImageManager::requestImage(const Asset& asset, std::optional<PixelSize> target, ContentMode mode,
                                        DeliveryMode delivery, DeliveryHandler handler) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto shared = std::make_shared<DeliveryHandler>(std::move(handler));
    core::SerialQueue* out = &delivery_;
    // The task copies the folder and captures no `this`, so it uses none of the manager's members
    // once queued.
    work_.async([folder = folder_, asset, target, mode, delivery, cancelled, shared, out] {
        if (cancelled->load()) return;
        const auto path = fileIn(folder, asset);
        // A missing file still ends the request with one final delivery, with a null result.
        if (!path) {
            deliver(*out, cancelled, shared, {asset.localIdentifier, std::nullopt, false});
            return;
        }
        if (asset.mediaType == MediaType::Video) {
            deliver(*out, cancelled, shared, {asset.localIdentifier, loadMovie(*path, target, mode), false});
            return;
        }
        const auto bytes = readBytes(*path);
        // The rough picture goes out only when decodeJpegDegraded produced one; when 1/8 scaling
        // is not smaller than the wanted size, only the final delivery is sent.
        if (delivery == DeliveryMode::Opportunistic) {
            if (auto rough = resultOf(decodePhoto(bytes, target, mode, true), *path, kJpegType)) {
                deliver(*out, cancelled, shared, {asset.localIdentifier, std::move(rough), true});
            }
            // Skips the full decode when the request was cancelled while the rough one ran.
            if (cancelled->load()) return;
        }
        // Decodes again from the same bytes, so the file is read only once per request.
        deliver(*out, cancelled, shared,
                {asset.localIdentifier, resultOf(decodePhoto(bytes, target, mode, false), *path, kJpegType), false});
    });
    return ImageRequest(std::move(cancelled));
}

ImageRequest ImageManager::requestMovieFile(const Asset& asset, MovieHandler handler) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    core::SerialQueue* out = &delivery_;
    // movieFile runs here, on the calling thread, when the task is created. The work queue only
    // passes the path on, so the answer lands on the delivery queue after work queued earlier.
    work_.async([file = movieFile(asset), cancelled, handler = std::move(handler), out]() mutable {
        out->async([file = std::move(file), cancelled, handler = std::move(handler)] {
            if (!cancelled->load() && handler) handler(file);
        });
    });
    return ImageRequest(std::move(cancelled));
}

std::optional<std::filesystem::path> ImageManager::movieFile(const Asset& asset) const {
    // Photos give null even when their file exists.
    if (asset.mediaType != MediaType::Video) return std::nullopt;
    return fileIn(folder_, asset);
}

}  // namespace photos
