/*
 * Turns one captured buffer into a BGRA media::Image. YUYV and NV12 go through libyuv, and MJPEG
 * or JPEG is decoded straight into the image's pixels by TurboJPEG. The output image is reused
 * across calls, reallocated on a size change or when shared, and emptied on any failure.
 */
#include "platform/capture/v4l2/frame_converter.h"

#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <libyuv.h>

#include <memory>

namespace capture {

namespace {

// A decompressor is made per call and freed by the deleter on every return. The header is read
// first, and a JPEG whose size differs from width by height is refused, since out was sized for
// that.
bool decodeJpeg(const std::uint8_t* data, std::size_t bytes, int width, int height, media::Image& out) {
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    if (!tj) return false;
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data, static_cast<unsigned long>(bytes), &w, &h, &subsamp, &colorspace) != 0)
        return false;
    if (w != width || h != height) return false;
    return tjDecompress2(tj.get(), data, static_cast<unsigned long>(bytes), out.data(), width, out.stride(), height,
                         TJPF_BGRA, TJFLAG_FASTDCT) == 0;
}

}  // namespace

bool convertToBGRA(std::uint32_t format, const std::uint8_t* data, std::size_t bytes, int width, int height,
                   int bytesPerLine, media::Image& out) {
    if (!data || width <= 0 || height <= 0) {
        out = {};
        return false;
    }
    // A new image is made when the size changed or someone else still holds the old one.
    if (out.width() != width || out.height() != height || out.useCount() > 1) out = media::Image::create(width, height);
    const auto rows = static_cast<std::size_t>(height);
    bool ok = false;
    switch (format) {
        case V4L2_PIX_FMT_YUYV: {
            const int stride = bytesPerLine > 0 ? bytesPerLine : width * 2;
            // YUYV has two bytes per pixel: at 640x480 the stride must be at least 1280 and the
            // buffer at least 614400 bytes.
            if (stride < width * 2 || bytes < static_cast<std::size_t>(stride) * rows) break;
            // libyuv's ARGB is B, G, R, A in memory order: our BGRA.
            ok = libyuv::YUY2ToARGB(data, stride, out.data(), out.stride(), width, height) == 0;
            break;
        }
        case V4L2_PIX_FMT_NV12: {
            const int stride = bytesPerLine > 0 ? bytesPerLine : width;
            const std::size_t luma = static_cast<std::size_t>(stride) * rows;
            // The chroma plane follows the luma plane at the same stride with half the rows,
            // rounded up: at 640x480, 307200 plus 153600 makes 460800 bytes.
            if (stride < width || bytes < luma + static_cast<std::size_t>(stride) * ((rows + 1) / 2)) break;
            ok = libyuv::NV12ToARGB(data, stride, data + luma, stride, out.data(), out.stride(), width, height) == 0;
            break;
        }
        case V4L2_PIX_FMT_MJPEG:
        case V4L2_PIX_FMT_JPEG: ok = decodeJpeg(data, bytes, width, height, out); break;
        default: break;
    }
    if (!ok) out = {};
    return ok;
}

}  // namespace capture
