#include "platform/photos/image_scaling.h"

#include <libyuv/scale_argb.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>

namespace photos {

PixelSize deliveredSize(int width, int height, std::optional<PixelSize> target, ContentMode mode) {
    if (width <= 0 || height <= 0) return {};
    if (!target || target->width <= 0 || target->height <= 0) return {width, height};
    const double sx = static_cast<double>(target->width) / width;
    const double sy = static_cast<double>(target->height) / height;
    const double scale = std::min(1.0, mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy));
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

media::Image scaleOpaqueImage(const media::Image& source, PixelSize size) {
    if (source.empty() || size.width <= 0 || size.height <= 0) return {};
    if (source.width() == size.width && source.height() == size.height) return source;
    media::Image out = media::Image::create(size.width, size.height);
    libyuv::ARGBScale(source.data(), source.stride(), source.width(), source.height(), out.data(), out.stride(),
                      size.width, size.height, libyuv::kFilterBilinear);
    // The scaler's fixed-point rounding takes up to two levels off a full alpha.
    for (int y = 0; y < out.height(); ++y) {
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < out.width(); ++x) row[x * 4 + 3] = 255;
    }
    return out;
}

std::optional<media::Image> decodeJpegForTarget(std::span<const std::uint8_t> jpeg, std::optional<PixelSize> target,
                                                ContentMode mode) {
    if (jpeg.empty()) return std::nullopt;
    tjhandle handle = tjInitDecompress();
    if (!handle) return std::nullopt;
    struct Destroy {
        tjhandle h;
        ~Destroy() { tjDestroy(h); }
    } destroy{handle};

    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    const auto size = static_cast<unsigned long>(jpeg.size());
    if (tjDecompressHeader3(handle, jpeg.data(), size, &width, &height, &subsamp, &colorspace) != 0) return std::nullopt;
    const PixelSize wanted = deliveredSize(width, height, target, mode);
    if (wanted.width <= 0) return std::nullopt;

    // The smallest DCT scaling factor whose result still covers the wanted size. Only 1/1, 1/2, 1/4
    // and 1/8 are considered: the decoder's other factors are slower than a full decode (measured
    // in bench/thumbnail_bench).
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    int decodeW = width, decodeH = height;
    for (int i = 0; factors && i < count; ++i) {
        if (factors[i].num != 1 || (factors[i].denom & (factors[i].denom - 1)) != 0) continue;
        const int w = TJSCALED(width, factors[i]);
        const int h = TJSCALED(height, factors[i]);
        if (w >= wanted.width && h >= wanted.height && w * static_cast<long>(h) < decodeW * static_cast<long>(decodeH)) {
            decodeW = w;
            decodeH = h;
        }
    }
    media::Image decoded = media::Image::create(decodeW, decodeH);
    if (tjDecompress2(handle, jpeg.data(), size, decoded.data(), decodeW, decoded.stride(), decodeH, TJPF_BGRA,
                      TJFLAG_ACCURATEDCT) != 0) {
        return std::nullopt;
    }
    return scaleOpaqueImage(decoded, wanted);
}

}  // namespace photos
