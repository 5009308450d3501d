#include "platform/media/png.h"

#include <cairo.h>

#include <memory>

namespace media {
namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    if (image.empty()) return out;
    // The picture's premultiplied B, G, R, A bytes are what Cairo's ARGB32 holds on this machine;
    // Cairo only reads them here.
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create_for_data(
        const_cast<std::uint8_t*>(image.data()), CAIRO_FORMAT_ARGB32, image.width(), image.height(), image.stride()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_write_to_png_stream(surface.get(), append, &out) != CAIRO_STATUS_SUCCESS) {
        out.clear();
    }
    return out;
}

}  // namespace media
