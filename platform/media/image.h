#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

namespace media {

// A BGRA picture (byte order B, G, R, A; premultiplied alpha, which for camera frames is opaque).
// Copies share the pixel buffer: a frame handed on is a reference, not a copy. Use clone() for a
// private copy before writing into a picture someone else may hold.
class Image {
public:
    Image() = default;

    // A new picture; rows are padded to a multiple of 64 bytes.
    static Image create(int width, int height);
    // The same with whatever bytes the memory held (may be a recycled picture's): for pictures
    // whose every pixel is written next, where clearing 48 MB first would cost several ms.
    static Image createForOverwrite(int width, int height);
    // Wraps pixels owned elsewhere; `owner` keeps them alive.
    static Image wrap(std::shared_ptr<std::uint8_t[]> owner, std::uint8_t* pixels, int width, int height, int stride);

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    bool empty() const { return width_ <= 0 || height_ <= 0 || !pixels_; }
    std::size_t byteSize() const { return static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_); }

    std::uint8_t* data() { return pixels_; }
    const std::uint8_t* data() const { return pixels_; }
    std::uint8_t* row(int y) { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    const std::uint8_t* row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }

    // True when both refer to the same pixel buffer.
    bool sharesBufferWith(const Image& o) const { return pixels_ == o.pixels_ && pixels_ != nullptr; }
    long useCount() const { return owner_.use_count(); }

    Image clone() const;
    void fill(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a = 255);

private:
    static Image make(int width, int height, bool zeroed);

    std::shared_ptr<std::uint8_t[]> owner_;
    std::uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

}  // namespace media
