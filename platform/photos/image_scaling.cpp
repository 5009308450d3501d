/*
 * Works out the size a picture is delivered at and produces pictures at that size. deliveredSize
 * picks one scale for both sides. scaleOpaqueImage resizes BGRA pixels with libyuv and then forces
 * alpha back to opaque. decodeJpegForTarget reads the JPEG header, finds the wanted size, picks
 * the cheapest power-of-two DCT scaling that still covers it, and decodes accurately. It then
 * scales to the exact size unless the decode is within 1 % of it. decodeJpegDegraded decodes at
 * 1/8 with the fast flags, or not at all. Each decode uses its own decompressor handle, destroyed
 * when the call returns.
 */
#include "platform/photos/image_scaling.h"

#include <libyuv/scale_argb.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>

namespace photos {

PixelSize deliveredSize(int width, int height, std::optional<PixelSize> target, ContentMode mode) {
    // A source with a non-positive side gives 0 x 0. Callers treat a width of 0 or less as a
    // failure.
    if (width <= 0 || height <= 0) return {};
    if (!target || target->width <= 0 || target->height <= 0) return {width, height};
    const double sx = static_cast<double>(target->width) / width;
    const double sy = static_cast<double>(target->height) / height;
    // Example, a 4000 x 3000 picture with a 400 x 400 target: sx = 0.1 and sy = 0.133. Fit takes
    // 0.1, giving 400 x 300; fill takes 0.133, giving 533 x 400. Capping at 1.0 keeps a 100 x 100
    // picture at 100 x 100 for the same target.
    const double scale = std::min(1.0, mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy));
    // The floor of 1 keeps thin pictures visible: 4000 x 4 fit into 400 x 400 scales by 0.1, and
    // 0.4 rounds to 0, so the height becomes 1.
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

media::Image scaleOpaqueImage(const media::Image& source, PixelSize size) {
    if (source.empty() || size.width <= 0 || size.height <= 0) return {};
    // When the size already matches, the source itself is the result, with no filtering pass.
    if (source.width() == size.width && source.height() == size.height) return source;
    media::Image out = media::Image::create(size.width, size.height);
    libyuv::ARGBScale(source.data(), source.stride(), source.width(), source.height(), out.data(), out.stride(),
                      size.width, size.height, libyuv::kFilterBilinear);
    // The scaler's fixed-point rounding takes up to two levels off a full alpha.
    for (int y = 0; y < out.height(); ++y) {
        std::uint8_t* row = out.row(y);
        // Byte 3 of each 4-byte BGRA pixel is alpha.
        for (int x = 0; x < out.width(); ++x) row[x * 4 + 3] = 255;
    }
    return out;
}

namespace {

struct Decompressor {
    // tjInitDecompress can give a null handle; readHeader reports that as a failed decode.
    tjhandle handle = tjInitDecompress();
    ~Decompressor() {
        if (handle) tjDestroy(handle);
    }
    Decompressor() = default;
    // Not copyable, so each handle is destroyed exactly once.
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

struct JpegHeader {
    int width = 0;
    int height = 0;
};

// Null for empty bytes, a missing handle, or a header the decoder rejects.
std::optional<JpegHeader> readHeader(const Decompressor& d, std::span<const std::uint8_t> jpeg) {
    if (jpeg.empty() || !d.handle) return std::nullopt;
    JpegHeader h;
    int subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(d.handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &h.width, &h.height,
                            &subsamp, &colorspace) != 0) {
        return std::nullopt;
    }
    return h;
}

std::optional<media::Image> decompress(const Decompressor& d, std::span<const std::uint8_t> jpeg, int w, int h,
                                       int flags) {
    // The decoder writes every pixel.
    media::Image decoded = media::Image::createForOverwrite(w, h);
    // turbojpeg picks its DCT scaling from the width and height asked for here, so these must be a
    // size that one of its scaling factors yields.
    if (tjDecompress2(d.handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), decoded.data(), w,
                      decoded.stride(), h, TJPF_BGRA, flags) != 0) {
        return std::nullopt;
    }
    return decoded;
}

}  // namespace

std::optional<media::Image> decodeJpegDegraded(std::span<const std::uint8_t> jpeg, std::optional<PixelSize> target,
                                               ContentMode mode) {
    const Decompressor d;
    const auto header = readHeader(d, jpeg);
    if (!header) return std::nullopt;
    const PixelSize wanted = deliveredSize(header->width, header->height, target, mode);
    // Rounding up matches the decoder's own 1/8 size: 4032 x 3024 gives 504 x 378.
    const int w = (header->width + 7) / 8;
    const int h = (header->height + 7) / 8;
    // If either wanted side is no larger than the 1/8 size, a rough picture would be no smaller. A
    // 300 x 300 fit target on 4032 x 3024 wants 300 x 225, so the result is null.
    if (wanted.width <= w || wanted.height <= h) return std::nullopt;
    return decompress(d, jpeg, w, h, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE);
}

std::optional<media::Image> decodeJpegForTarget(std::span<const std::uint8_t> jpeg, std::optional<PixelSize> target,
                                                ContentMode mode) {
    const Decompressor d;
    const auto header = readHeader(d, jpeg);
    if (!header) return std::nullopt;
    const int width = header->width, height = header->height;
    const PixelSize wanted = deliveredSize(width, height, target, mode);
    // Happens only when the header gave a non-positive side, since deliveredSize returns at least
    // 1 x 1 otherwise.
    if (wanted.width <= 0) return std::nullopt;

    // The smallest DCT scaling factor whose result still covers the wanted size. Only 1/1, 1/2, 1/4
    // and 1/8 are considered: the decoder's other factors are slower than a full decode (measured
    // in bench/thumbnail_bench).
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    int decodeW = width, decodeH = height;
    // Example: 4032 x 3024 with a wanted 2000 x 1500. 1/2 gives 2016 x 1512, which covers it; 1/4
    // gives 1008 x 756, which does not. So 2016 x 1512 is decoded.
    for (int i = 0; factors && i < count; ++i) {
        // Skips any factor whose numerator is not 1 or whose denominator is not a power of two.
        if (factors[i].num != 1 || (factors[i].denom & (factors[i].denom - 1)) != 0) continue;
        const int w = TJSCALED(width, factors[i]);
        const int h = TJSCALED(height, factors[i]);
        // The search starts at full size, so a factor replaces it only by covering both wanted
        // sides with a smaller area. The long products keep large pictures from overflowing int.
        if (w >= wanted.width && h >= wanted.height && w * static_cast<long>(h) < decodeW * static_cast<long>(decodeH)) {
            decodeW = w;
            decodeH = h;
        }
    }
    const auto decoded = decompress(d, jpeg, decodeW, decodeH, TJFLAG_ACCURATEDCT);
    if (!decoded) return std::nullopt;
    // A scaled decode at most 1 % larger than asked for (4032 x 3024 halves to 2016 x 1512 for a
    // 2000-point request) goes out as it is: scaling it down too would cost half as much again.
    if (decodeW * 100 <= wanted.width * 101 && decodeH * 100 <= wanted.height * 101) return decoded;
    return scaleOpaqueImage(*decoded, wanted);
}

}  // namespace photos
