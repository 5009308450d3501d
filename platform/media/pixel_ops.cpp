#include "platform/media/pixel_ops.h"

#include <algorithm>
#include <cstring>
#include <libyuv.h>

// BGRA in memory is what libyuv calls ARGB (it names formats by a little-endian 32-bit word).
namespace media {
namespace {

// dst(x, y) = the pixel at base + x * stepX + y * stepY, where a step of one source row is along
// x. Tiles 32 columns wide and 64 rows high read 32 source rows 256 bytes at a time, so each source
// page is visited once per 64 output rows rather than once per output row.
void gatherTiled(const std::uint8_t* base, std::ptrdiff_t stepX, std::ptrdiff_t stepY, Image& dst) {
    constexpr int kTileW = 32, kTileH = 64;
    const int w = dst.width(), h = dst.height();
    for (int ty = 0; ty < h; ty += kTileH) {
        const int yEnd = std::min(ty + kTileH, h);
        for (int tx = 0; tx < w; tx += kTileW) {
            const int xEnd = std::min(tx + kTileW, w);
            for (int y = ty; y < yEnd; ++y) {
                std::uint8_t* out = dst.row(y) + static_cast<std::ptrdiff_t>(tx) * 4;
                const std::uint8_t* in = base + static_cast<std::ptrdiff_t>(y) * stepY + static_cast<std::ptrdiff_t>(tx) * stepX;
                for (int x = tx; x < xEnd; ++x, out += 4, in += stepX) std::memcpy(out, in, 4);
            }
        }
    }
}

}  // namespace

void placedSize(const Image& src, const Placement& placement, int& width, int& height) {
    const bool quarter = placement.turn && *placement.turn != Turn::Half;
    width = quarter ? src.height() : src.width();
    height = quarter ? src.width() : src.height();
}

bool placeRegion(const Image& src, const Placement& placement, int x, int y, Image& dst) {
    if (src.empty() || dst.empty()) return false;
    int placedW = 0, placedH = 0;
    placedSize(src, placement, placedW, placedH);
    const int w = dst.width(), h = dst.height();
    if (x < 0 || y < 0 || x > placedW - w || y > placedH - h) return false;

    // The source rectangle that lands on the region: placed columns come from source rows and
    // placed rows from source columns under a quarter turn; each mirror or turn reverses one range.
    const int W = src.width(), H = src.height();
    const bool m = placement.mirrored;
    int sx = x, sy = y, sw = w, sh = h;
    if (placement.turn) {
        switch (*placement.turn) {
            case Turn::Counterclockwise90:
                sx = W - y - h, sw = h, sy = m ? H - x - w : x, sh = w;
                break;
            case Turn::Clockwise90:
                sx = y, sw = h, sy = m ? x : H - x - w, sh = w;
                break;
            case Turn::Half:
                sx = m ? x : W - x - w, sy = H - y - h;
                break;
        }
    } else if (m) {
        sx = W - x - w;
    }
    const std::uint8_t* origin = src.row(sy) + static_cast<std::ptrdiff_t>(sx) * 4;

    // A left-right mirror after a quarter turn is the same turn of the source read bottom row first;
    // after a half turn it is the source read bottom row first; alone it is libyuv's mirror.
    if (placement.turn && *placement.turn != Turn::Half) {
        // Read bottom row first for the mirror, then gather: a clockwise turn takes placed rows
        // from source columns left to right and placed columns from source rows bottom to top.
        const std::ptrdiff_t stride = m ? -static_cast<std::ptrdiff_t>(src.stride()) : src.stride();
        const std::uint8_t* top = m ? origin + static_cast<std::ptrdiff_t>(sh - 1) * src.stride() : origin;
        if (*placement.turn == Turn::Clockwise90) {
            gatherTiled(top + static_cast<std::ptrdiff_t>(sh - 1) * stride, -stride, 4, dst);
        } else {
            gatherTiled(top + static_cast<std::ptrdiff_t>(sw - 1) * 4, stride, -4, dst);
        }
        return true;
    }
    int rc = 0;
    if (!placement.turn) {
        rc = m ? libyuv::ARGBMirror(origin, src.stride(), dst.data(), dst.stride(), sw, sh)
               : libyuv::ARGBCopy(origin, src.stride(), dst.data(), dst.stride(), sw, sh);
    } else if (*placement.turn == Turn::Half && m) {
        rc = libyuv::ARGBCopy(origin, src.stride(), dst.data(), dst.stride(), sw, -sh);
    } else {
        rc = libyuv::ARGBRotate(origin, src.stride(), dst.data(), dst.stride(), sw, sh, libyuv::kRotate180);
    }
    return rc == 0;
}

void blendOver(const Image& top, Image& bottom, int x, int y) {
    if (top.empty() || bottom.empty()) return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + top.width(), bottom.width()), y1 = std::min(y + top.height(), bottom.height());
    if (x1 <= x0 || y1 <= y0) return;
    const std::uint8_t* from = top.row(y0 - y) + static_cast<std::ptrdiff_t>(x0 - x) * 4;
    std::uint8_t* onto = bottom.row(y0) + static_cast<std::ptrdiff_t>(x0) * 4;
    libyuv::ARGBBlend(from, top.stride(), onto, bottom.stride(), onto, bottom.stride(), x1 - x0, y1 - y0);
}

// The whole source placed, through the same passes the photo's bands use.
Image place(const Image& src, const Placement& placement) {
    if (src.empty()) return {};
    int w = 0, h = 0;
    placedSize(src, placement, w, h);
    Image out = Image::createForOverwrite(w, h);
    return placeRegion(src, placement, 0, 0, out) ? out : Image{};
}

Placement placementForExifOrientation(int orientation) {
    switch (orientation) {
        case 2: return {std::nullopt, true};
        case 3: return {Turn::Half, false};
        case 4: return {Turn::Half, true};
        case 5: return {Turn::Clockwise90, true};
        case 6: return {Turn::Clockwise90, false};
        case 7: return {Turn::Counterclockwise90, true};
        case 8: return {Turn::Counterclockwise90, false};
        default: return {};
    }
}

Image rotate(const Image& src, Turn turn) { return place(src, {turn, false}); }

Image mirror(const Image& src, MirrorAxis axis) {
    // Top to bottom is a half turn and a left-right mirror.
    return axis == MirrorAxis::LeftRight ? place(src, {std::nullopt, true}) : place(src, {Turn::Half, true});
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
