#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/image.h"
#include "platform/photos/image_scaling.h"
#include "platform/photos/types.h"

namespace photos {

struct ImageResult {
    media::Image image;
    std::string uniformType;        // "public.jpeg" for photos, "com.apple.quicktime-movie" for movies
    std::filesystem::path file;     // the asset's file in the library
};

// Opportunistic: a quick low-quality picture first, then the final one. HighQuality: the final one
// only.
enum class DeliveryMode { Opportunistic, HighQuality };

// One answer to a request. Every request ends with exactly one final delivery (degraded false),
// unless it was cancelled first; `result` is null when there is no picture.
struct ImageDelivery {
    std::string assetId;  // the asset the request was made for
    std::optional<ImageResult> result;
    bool degraded = false;
};

// A request in flight. Cancelling (or dropping the token) means that no delivery reaches the
// handler afterwards, provided both happen on the delivery queue's thread.
class ImageRequest {
public:
    ImageRequest() = default;
    explicit ImageRequest(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}
    ~ImageRequest() { cancel(); }
    ImageRequest(ImageRequest&&) noexcept = default;
    ImageRequest& operator=(ImageRequest&& other) noexcept {
        if (this != &other) {
            cancel();
            cancelled_ = std::move(other.cancelled_);
        }
        return *this;
    }
    ImageRequest(const ImageRequest&) = delete;
    ImageRequest& operator=(const ImageRequest&) = delete;

    void cancel() {
        if (cancelled_) cancelled_->store(true);
        cancelled_.reset();
    }
    bool active() const { return cancelled_ && !cancelled_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

// Pictures and movie files of assets, answered asynchronously. The library's image manager is one;
// tests put their own in its place.
class ImageRequester {
public:
    using DeliveryHandler = std::function<void(const ImageDelivery&)>;
    using MovieHandler = std::function<void(std::optional<std::filesystem::path>)>;

    virtual ~ImageRequester() = default;
    // The asset's picture at the delivered size for the target (no target: the full size).
    virtual ImageRequest requestImage(const Asset& asset, std::optional<PixelSize> target, ContentMode mode,
                                      DeliveryMode delivery, DeliveryHandler handler) = 0;
    // Answers at once on the calling thread.
    virtual std::optional<ImageResult> requestImageNow(const Asset& asset, std::optional<PixelSize> target,
                                                       ContentMode mode) const = 0;
    // The playable file of a movie asset (null for photos and missing files), once.
    virtual ImageRequest requestMovieFile(const Asset& asset, MovieHandler handler) = 0;
};

}  // namespace photos
