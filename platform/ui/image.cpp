/*
 * Wraps Cairo image surfaces as shareable pictures and finds pictures by name. Every constructor
 * goes through adoptSurface, which discards anything that is not a healthy image surface, so a
 * non-empty Image always holds one. Copies share that surface through a shared_ptr that destroys
 * it when the last copy goes, and withName and stretchable return such copies. ImageLibrary::named
 * looks first at pictures added in code, then at a cache of earlier loads, then calls load, which
 * asks the provider and then probes each folder for a PNG.
 */
#include "platform/ui/image.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>

namespace ui {

namespace {

std::shared_ptr<cairo_surface_t> share(cairo_surface_t* s) {
    // The deleter releases the single adopted reference when the last Image copy is gone.
    return std::shared_ptr<cairo_surface_t>(s, [](cairo_surface_t* p) { cairo_surface_destroy(p); });
}

double scaleFromName(const std::string& path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    // @3x is checked before @2x. "icon@2x" gives 2, while a bare "@2x" stem (only 3 characters)
    // gives 1, as does any other name.
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) return 3;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) return 2;
    return 1;
}

}  // namespace

Image Image::adoptSurface(cairo_surface_t* surface, double scale) {
    Image img;
    if (!surface) return img;
    // Ownership was handed over either way, so a surface in error or one that is not an image
    // surface is destroyed here and the caller gets an empty Image.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return img;
    }
    img.surface_ = share(surface);
    // A zero or negative scale becomes 1, so size() never divides by zero.
    img.scale_ = scale > 0 ? scale : 1;
    return img;
}

Image Image::fromPngFile(const std::string& path) {
    // A failed read comes back as a surface with an error status, which adoptSurface turns into an
    // empty Image.
    Image img = adoptSurface(cairo_image_surface_create_from_png(path.c_str()), scaleFromName(path));
    return img;
}

Image Image::fromMedia(const media::Image& src, double scale) {
    if (src.empty()) return {};
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, src.width(), src.height());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return {};
    }
    // The surface is flushed before its pixel memory is written and marked dirty afterwards, so
    // Cairo sees the direct writes.
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    const int dstStride = cairo_image_surface_get_stride(s);
    // Rows are copied one at a time because the surface stride need not equal width times 4.
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(dst + static_cast<std::ptrdiff_t>(y) * dstStride, src.row(y), static_cast<std::size_t>(src.width()) * 4);
    cairo_surface_mark_dirty(s);
    return adoptSurface(s, scale);
}

Image Image::solid(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    media::Image m = media::Image::create(w, h);
    m.fill(b, g, r, a);
    return fromMedia(m);
}

int Image::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Image::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }

// Points are pixels divided by scale: 100 pixels at scale 2 are 50 points.
core::Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

Image Image::withName(std::string name) const {
    Image copy = *this;
    copy.name_ = std::move(name);
    return copy;
}

Image Image::stretchable(double leftCap, double topCap) const {
    Image copy = *this;
    copy.stretch_ = true;
    // Negative caps are clamped to 0.
    copy.leftCap_ = std::max(0.0, leftCap);
    copy.topCap_ = std::max(0.0, topCap);
    return copy;
}

media::Image Image::toMedia() const {
    if (!surface_) return {};
    cairo_surface_flush(surface_.get());
    const int w = pixelWidth(), h = pixelHeight();
    media::Image out = media::Image::create(w, h);
    const unsigned char* src = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    for (int y = 0; y < h; ++y)
        std::memcpy(out.row(y), src + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(w) * 4);
    return out;
}

void ImageLibrary::addFolder(std::string path) { folders_.push_back(std::move(path)); }

void ImageLibrary::setProvider(Provider provider) {
    provider_ = std::move(provider);
    // Cached results may have come from the old provider, so they are dropped.
    cache_.clear();
}

void ImageLibrary::add(const std::string& name, Image image) {
    added_[name] = image.withName(name);
    // Added pictures are checked before the cache anyway; erasing frees a stale copy.
    cache_.erase(name);
}

void ImageLibrary::clearCache() { cache_.clear(); }

Image ImageLibrary::named(const std::string& name) {
    if (name.empty()) return {};
    if (auto it = added_.find(name); it != added_.end()) return it->second;
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    Image img = load(name);
    // Empty results are not cached, so an unknown name is probed again on every call.
    if (!img.empty()) cache_[name] = img;
    return img;
}

Image ImageLibrary::load(const std::string& name) {
    // Names come from code and resources, yet never let one climb out of the folders.
    const std::filesystem::path rel(name);
    // Any name containing "..", even "a..b.png", is refused.
    if (rel.is_absolute() || name.find("..") != std::string::npos) return {};
    if (provider_) {
        // A provider result takes priority over every folder and carries the requested name.
        if (Image img = provider_(name); !img.empty()) return img.withName(name);
    }
    std::vector<std::string> candidates{name};
    if (!rel.has_extension()) candidates.push_back(name + ".png");
    const std::string stem = rel.stem().string();
    const std::string ext = rel.has_extension() ? rel.extension().string() : ".png";
    if (stem.find('@') == std::string::npos) candidates.push_back((rel.parent_path() / (stem + "@2x" + ext)).string());
    // Folders are tried in the order they were added, each with all candidates before the next
    // folder.
    for (const auto& folder : folders_) {
        for (const auto& c : candidates) {
            const auto path = std::filesystem::path(folder) / c;
            std::error_code ec;
            // A missing path or a filesystem error reported through ec skips the candidate instead
            // of throwing.
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            if (Image img = Image::fromPngFile(path.string()); !img.empty()) return img.withName(name);
        }
    }
    return {};
}

ImageLibrary& ImageLibrary::shared() {
    // This is a function-local static, built on first use and shared by every caller.
    static ImageLibrary library;
    return library;
}

Image imageNamed(const std::string& name) { return ImageLibrary::shared().named(name); }

}  // namespace ui
