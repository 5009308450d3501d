#include "platform/media/pixel_ops.h"

#include <algorithm>
#include <libyuv.h>

// BGRA in memory is what libyuv calls ARGB (it names formats by a little-endian 32-bit word).
namespace media {

Image rotate(const Image& src, Turn turn) {
    if (src.empty()) return {};
    const bool quarter = turn != Turn::Half;
    Image out = Image::create(quarter ? src.height() : src.width(), quarter ? src.width() : src.height());
    const libyuv::RotationMode mode = turn == Turn::Clockwise90 ? libyuv::kRotate90
                                      : turn == Turn::Half      ? libyuv::kRotate180
                                                                : libyuv::kRotate270;
    if (libyuv::ARGBRotate(src.data(), src.stride(), out.data(), out.stride(), src.width(), src.height(), mode) != 0)
        return {};
    return out;
}

Image mirror(const Image& src, MirrorAxis axis) {
    if (src.empty()) return {};
    Image out = Image::create(src.width(), src.height());
    int rc = 0;
    if (axis == MirrorAxis::LeftRight) {
        rc = libyuv::ARGBMirror(src.data(), src.stride(), out.data(), out.stride(), src.width(), src.height());
    } else {
        // A negative height makes libyuv read the source from its last row up.
        rc = libyuv::ARGBCopy(src.data(), src.stride(), out.data(), out.stride(), src.width(), -src.height());
    }
    return rc == 0 ? out : Image{};
}

Image scale(const Image& src, int width, int height, ScaleFilter filter) {
    if (src.empty() || width <= 0 || height <= 0) return {};
    Image out = Image::create(width, height);
    const libyuv::FilterMode mode = filter == ScaleFilter::Box ? libyuv::kFilterBox : libyuv::kFilterBilinear;
    if (libyuv::ARGBScale(src.data(), src.stride(), src.width(), src.height(), out.data(), out.stride(), width, height,
                          mode) != 0)
        return {};
    return out;
}

Image crop(const Image& src, int x, int y, int width, int height) {
    if (src.empty()) return {};
    const int x0 = std::clamp(x, 0, src.width()), y0 = std::clamp(y, 0, src.height());
    const int x1 = std::clamp(x + std::max(width, 0), 0, src.width());
    const int y1 = std::clamp(y + std::max(height, 0), 0, src.height());
    if (x1 <= x0 || y1 <= y0) return {};
    Image out = Image::create(x1 - x0, y1 - y0);
    if (libyuv::ARGBCopy(src.row(y0) + static_cast<std::ptrdiff_t>(x0) * 4, src.stride(), out.data(), out.stride(),
                         out.width(), out.height()) != 0)
        return {};
    return out;
}

}  // namespace media
