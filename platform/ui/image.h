#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/media/image.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// A picture for views: a Cairo ARGB32 surface (BGRA in memory) with a point scale, so that a
// "name@2x.png" file of 100 pixels is 50 points wide. Copies share the surface. Stretchable
// pictures keep caps that are drawn unscaled while the middle stretches (left/top cap, then one
// stretched column/row, the rest is the right/bottom cap).
class Image {
public:
    Image() = default;

    // Reads a PNG file; empty on any failure. A "@2x"/"@3x" suffix in the file name sets the scale.
    static Image fromPngFile(const std::string& path);
    // Copies a BGRA picture (camera frames, thumbnails) into a new surface of the given scale.
    static Image fromMedia(const media::Image& img, double scale = 1);
    // Takes ownership of one reference to `surface` (an image surface).
    static Image adoptSurface(cairo_surface_t* surface, double scale = 1);
    // A plain picture of one colour, for tests and placeholders.
    static Image solid(int pixelWidth, int pixelHeight, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                       std::uint8_t a = 255);

    bool empty() const { return !surface_; }
    explicit operator bool() const { return !empty(); }
    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return scale_; }
    // Size in points.
    core::Size size() const;
    cairo_surface_t* surface() const { return surface_.get(); }

    // The name it was loaded by ("" when made in code); shown by the tree dump.
    const std::string& name() const { return name_; }
    Image withName(std::string name) const;

    Image stretchable(double leftCap, double topCap) const;
    bool isStretchable() const { return stretch_; }
    double leftCap() const { return leftCap_; }
    double topCap() const { return topCap_; }

    // A BGRA copy of the pixels.
    media::Image toMedia() const;

private:
    std::shared_ptr<cairo_surface_t> surface_;
    double scale_ = 1;
    std::string name_;
    bool stretch_ = false;
    double leftCap_ = 0;
    double topCap_ = 0;
};

// Where pictures come from by name. Lookups try, in order: pictures added in code, the provider,
// then each folder (the name as given; without an extension also name.png; then the @2x file of
// the same stem). Results are cached; an unknown name gives an empty picture.
class ImageLibrary {
public:
    using Provider = std::function<Image(const std::string& name)>;

    void addFolder(std::string path);
    void setProvider(Provider provider);
    void add(const std::string& name, Image image);
    Image named(const std::string& name);
    void clearCache();

    // The process-wide library used by `ui::imageNamed`.
    static ImageLibrary& shared();

private:
    Image load(const std::string& name);

    std::vector<std::string> folders_;
    Provider provider_;
    std::unordered_map<std::string, Image> added_;
    std::unordered_map<std::string, Image> cache_;
};

// ImageLibrary::shared().named(name).
Image imageNamed(const std::string& name);

}  // namespace ui
