/*
 * Draws pictures into a Cairo context for image views and other controls. drawImage picks a
 * destination from the content mode and hands each piece to paintPart, which clips to the
 * destination and maps picture points onto it. In ScaleToFill, paintStretchable cuts a stretchable
 * picture into a three by three grid. ImageView keeps a picture and a mode, draws them across its
 * bounds through drawImage, and reports the picture's name when described.
 */
#include "platform/ui/image_view.h"

#include <cairo.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace ui {

namespace {

// Paints the part `src` (points of the picture) of `img` into `dst`.
void paintPart(cairo_t* cr, const Image& img, Rect src, Rect dst, double alpha) {
    if (src.isEmpty() || dst.isEmpty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, dst.minX(), dst.minY(), dst.width(), dst.height());
    cairo_clip(cr);
    cairo_translate(cr, dst.minX(), dst.minY());
    // The scale maps src onto dst and also divides out the picture scale, since the surface is in
    // pixels: a 50-point src drawn into 100 points at scale 2 scales by 100 / 50 / 2 = 1.
    cairo_scale(cr, dst.width() / src.width() / img.scale(), dst.height() / src.height() / img.scale());
    // The source is shifted by src's origin in pixels, so src's corner lands on dst's corner.
    cairo_set_source_surface(cr, img.surface(), -src.minX() * img.scale(), -src.minY() * img.scale());
    // PAD repeats the edge pixels, so filtering at a clipped edge does not blend with transparency
    // outside the surface.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Caps stay unscaled; one column/row after the left/top cap stretches over the rest.
void paintStretchable(cairo_t* cr, const Image& img, Rect rect, double alpha) {
    const Size s = img.size();
    const double l = std::min(img.leftCap(), s.width), t = std::min(img.topCap(), s.height);
    // A 30 by 30 picture at scale 1 with caps of 10 and 10 gets a 1-point middle and a right and
    // bottom cap of 19. A zero cap instead stretches the whole width or height, with no right or
    // bottom cap.
    const double midW = (l > 0 && l < s.width) ? 1.0 / img.scale() : s.width;
    const double midH = (t > 0 && t < s.height) ? 1.0 / img.scale() : s.height;
    const double r = l > 0 ? std::max(0.0, s.width - l - midW) : 0;
    const double b = t > 0 ? std::max(0.0, s.height - t - midH) : 0;
    const double lc = l > 0 ? l : 0, tc = t > 0 ? t : 0;
    const double srcX[3] = {0, lc, lc + midW}, srcW[3] = {lc, midW, r};
    const double srcY[3] = {0, tc, tc + midH}, srcH[3] = {tc, midH, b};
    // Drawn into 100 by 40, that example gives columns of 10, 71 and 19 and rows of 10, 11 and 19.
    // The middle is clamped at 0 when the caps alone exceed the rect.
    const double dstW[3] = {std::min(lc, rect.width()), std::max(0.0, rect.width() - lc - r), std::min(r, rect.width())};
    const double dstH[3] = {std::min(tc, rect.height()), std::max(0.0, rect.height() - tc - b), std::min(b, rect.height())};
    double y = rect.minY();
    for (int j = 0; j < 3; ++j) {
        double x = rect.minX();
        for (int i = 0; i < 3; ++i) {
            paintPart(cr, img, {srcX[i], srcY[j], srcW[i], srcH[j]}, {x, y, dstW[i], dstH[j]}, alpha);
            // Zero-sized pieces return early in paintPart and advance x by nothing.
            x += dstW[i];
        }
        y += dstH[j];
    }
}

}  // namespace

void drawImage(cairo_t* cr, const Image& img, Rect rect, ContentMode mode, double alpha) {
    if (img.empty() || rect.isEmpty()) return;
    const Size s = img.size();
    // A zero point size would divide by zero in the ratios below, so such a picture draws nothing.
    if (s.isEmpty()) return;
    const Rect whole{0, 0, s.width, s.height};
    switch (mode) {
        case ContentMode::ScaleToFill:
            if (img.isStretchable()) paintStretchable(cr, img, rect, alpha);
            else paintPart(cr, img, whole, rect, alpha);
            return;
        case ContentMode::AspectFit:
        case ContentMode::AspectFill: {
            const double sx = rect.width() / s.width, sy = rect.height() / s.height;
            // AspectFit takes the smaller ratio and AspectFill the larger. A 200 by 100 picture
            // drawn into 100 by 100 scales by 0.5 to 100 by 50, or by 1 to 200 by 100, and is
            // centred either way.
            const double k = mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const Size d{s.width * k, s.height * k};
            const Rect dst{rect.midX() - d.width / 2, rect.midY() - d.height / 2, d.width, d.height};
            cairo_save(cr);
            // The extra clip keeps AspectFill's overflow inside rect.
            cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
            cairo_clip(cr);
            paintPart(cr, img, whole, dst, alpha);
            cairo_restore(cr);
            return;
        }
        case ContentMode::Center: {
            // Center draws at the natural point size with no clip to rect, so a larger picture
            // spills past it.
            const Rect dst{rect.midX() - s.width / 2, rect.midY() - s.height / 2, s.width, s.height};
            paintPart(cr, img, whole, dst, alpha);
            return;
        }
    }
}

ImageView::ImageView(Rect frame, Image image) : View(frame), image_(std::move(image)) {
    userInteractionEnabled_ = false;
}

void ImageView::setImageNamed(const std::string& name) { setImage(imageNamed(name)); }

// Draws at full alpha across the bounds it is given.
void ImageView::draw(cairo_t* cr, Rect bounds) { drawImage(cr, image_, bounds, mode_); }

void ImageView::describe(nlohmann::json& out) const {
    // A picture made in code has an empty name, which is written as such.
    if (!image_.empty()) out["image"] = image_.name();
}

}  // namespace ui
