/*
 * Re-encodes a picture from its pixels: PNG only for the exact "public.png" type, JPEG for any
 * other type.
 */
#include "app/screens/ExportImage.h"

#include "platform/media/jpeg.h"
#include "platform/media/png.h"

namespace screens {

std::vector<std::uint8_t> exportImageData(const media::Image& image, std::string_view uniformType) {
    if (uniformType == kPngType) return media::encodePng(image);
    std::vector<std::uint8_t> jpeg;
    // A failed JPEG encode may leave partial bytes, so they are cleared and an empty result means
    // failure.
    if (!media::JpegWriter(media::kJpegQuality).toMemory(image, {}, jpeg)) jpeg.clear();
    return jpeg;
}

}  // namespace screens
