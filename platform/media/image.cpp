#include "platform/media/image.h"

namespace media {

Image Image::create(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    const int stride = ((width * 4) + 63) / 64 * 64;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    img.owner_ = std::shared_ptr<std::uint8_t[]>(new std::uint8_t[bytes]());
    img.pixels_ = img.owner_.get();
    img.width_ = width;
    img.height_ = height;
    img.stride_ = stride;
    return img;
}

Image Image::wrap(std::shared_ptr<std::uint8_t[]> owner, std::uint8_t* pixels, int width, int height, int stride) {
    Image img;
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
