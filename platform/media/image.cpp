/*
 * Allocates Image pixel buffers and recycles large ones. Each buffer from make() carries a deleter
 * that hands it back to a process-wide pool, and a later picture of exactly the same byte size
 * takes it instead of a fresh allocation. wrap() adopts pixels owned elsewhere, and clone() and
 * fill() touch only width × 4 bytes of each row.
 */
#include "platform/media/image.h"

#include <mutex>
#include <vector>

namespace media {
namespace {

// Large pictures are made and dropped at frame rate (every photo step makes one); handing a
// dropped buffer to the next picture of the same size saves mapping and faulting in fresh pages.
class BufferPool {
public:
    // Buffers under 1 MiB are never pooled, and at most 256 MiB are kept idle.
    static constexpr std::size_t kMinPooled = std::size_t(1) << 20;
    static constexpr std::size_t kMaxKeptBytes = std::size_t(256) << 20;

    std::uint8_t* take(std::size_t bytes, bool zeroed) {
        if (bytes >= kMinPooled) {
            std::lock_guard lock(mutex_);
            // Only an exact byte-size match is reused, so pictures of other sizes never share a
            // buffer.
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if (it->bytes == bytes) {
                    std::uint8_t* p = it->data;
                    kept_ -= bytes;
                    free_.erase(it);
                    // A recycled buffer holds an old picture's pixels and is cleared here when
                    // asked; new[]() below zeroes a fresh one.
                    if (zeroed) std::memset(p, 0, bytes);
                    return p;
                }
        }
        return zeroed ? new std::uint8_t[bytes]() : new std::uint8_t[bytes];
    }

    void give(std::uint8_t* p, std::size_t bytes) {
        if (bytes >= kMinPooled) {
            std::lock_guard lock(mutex_);
            if (kept_ + bytes <= kMaxKeptBytes) {
                free_.push_back({p, bytes});
                kept_ += bytes;
                return;
            }
        }
        delete[] p;
    }

private:
    struct Free {
        std::uint8_t* data;
        std::size_t bytes;
    };
    std::mutex mutex_;
    std::vector<Free> free_;
    std::size_t kept_ = 0;
};

// Never destroyed: pictures held by other static objects may be released after it would be.
BufferPool& pool() {
    static BufferPool* p = new BufferPool;
    return *p;
}

}  // namespace

Image Image::create(int width, int height) { return make(width, height, true); }

Image Image::createForOverwrite(int width, int height) { return make(width, height, false); }

Image Image::make(int width, int height, bool zeroed) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    // Rows are padded to 64 bytes: width 1000 needs 4000 bytes and gets a stride of 4032.
    const int stride = ((width * 4) + 63) / 64 * 64;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // The deleter captures the byte size, which the pool matches on when the buffer comes back.
    img.owner_ = std::shared_ptr<std::uint8_t[]>(pool().take(bytes, zeroed), [bytes](std::uint8_t* p) { pool().give(p, bytes); });
    img.pixels_ = img.owner_.get();
    img.width_ = width;
    img.height_ = height;
    img.stride_ = stride;
    return img;
}

Image Image::wrap(std::shared_ptr<std::uint8_t[]> owner, std::uint8_t* pixels, int width, int height, int stride) {
    Image img;
    // Each row must hold at least 4 bytes per pixel; any failed check gives an empty Image.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return img;
    img.owner_ = std::move(owner);
    img.pixels_ = pixels;
    img.width_ = width;
    img.height_ = height;
    img.stride_ = stride;
    return img;
}

Image Image::clone() const {
    if (empty()) return {};
    Image copy = create(width_, height_);
    for (int y = 0; y < height_; ++y) std::memcpy(copy.row(y), row(y), static_cast<std::size_t>(width_) * 4);
    return copy;
}

void Image::fill(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* p = row(y);
        for (int x = 0; x < width_; ++x, p += 4) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = a;
        }
    }
}

}  // namespace media
