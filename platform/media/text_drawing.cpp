/*
 * Lays text out with Pango and draws it with Cairo straight into an Image's premultiplied BGRA
 * pixels. Every entry point builds a fresh layout on the calling thread's shared, unhinted
 * context, so measuring, font lookup, bounds and drawing see the same glyph positions. Bounds take
 * the union of ink and logical extents, pad them for the stroke and antialiasing, and map them
 * through the translate-then-rotate transform. With a shadow, the bounds also grow by the blur
 * spread and offset. A shadowed draw paints the glyphs once on an offscreen surface, turns its
 * alpha into a mask, blurs that with three box passes, and composites the shadow and then the
 * glyphs.
 */
#include "platform/media/text_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace media {
namespace {

// Deleters let owning pointers release each Pango and Cairo handle on every return path, including
// the early returns below.
struct GObjectUnref {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDestroy>;

// One measuring context per thread (Pango contexts are not shared across threads). Unhinted
// metrics, so a width does not depend on the pixel grid and measuring agrees with drawing.
PangoContext* threadContext() {
    // Built on the first call in each thread and released when that thread ends.
    thread_local std::unique_ptr<PangoContext, GObjectUnref> context = [] {
        PangoContext* ctx = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(ctx, options);
        // Without rounding, glyph advances keep their fractions, so a measured width does not jump
        // as the size changes and matches what drawText paints.
        pango_context_set_round_glyph_positions(ctx, FALSE);
        cairo_font_options_destroy(options);
        return std::unique_ptr<PangoContext, GObjectUnref>(ctx);
    }();
    return context.get();
}

LayoutPtr makeLayout(const std::string& text, const FontSpec& font) {
    // The layout belongs to the calling thread's context, so it is made and used within one call
    // on one thread.
    LayoutPtr layout(pango_layout_new(threadContext()));
    std::unique_ptr<PangoFontDescription, FontDescriptionFree> desc(pango_font_description_new());
    pango_font_description_set_family(desc.get(), font.family.c_str());
    pango_font_description_set_weight(desc.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // The size is in pixels, clamped to at least 0.1 so zero or negative sizes still give a usable
    // description, then scaled to Pango units: 12 px becomes 12 × 1024 = 12288.
    pango_font_description_set_absolute_size(desc.get(), std::max(font.size, 0.1) * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), desc.get());
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    return layout;
}

void setSource(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

// Translate then rotate, so a text-space point p lands at (translateX, translateY) plus p rotated
// by rotation. deviceBounds uses the same mapping.
void applyTransform(cairo_t* cr, const TextTransform& t) {
    cairo_translate(cr, t.translateX, t.translateY);
    cairo_rotate(cr, t.rotation);
}

// Text-space rectangle that the glyphs and their outline cover, with a pixel for antialiasing.
core::Rect textSpaceBounds(PangoLayout* layout, const TextStyle& style, core::Point origin) {
    // The ink box can stick out of the logical box (italics, accents) and the logical box can be
    // larger (spacing), so the union covers both. The extents are relative to the point where
    // cairo_move_to puts the layout, hence the origin added below.
    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(layout, &ink, &logical);
    const double x0 = std::min(ink.x, logical.x) / double(PANGO_SCALE);
    const double y0 = std::min(ink.y, logical.y) / double(PANGO_SCALE);
    const double x1 = std::max(ink.x + ink.width, logical.x + logical.width) / double(PANGO_SCALE);
    const double y1 = std::max(ink.y + ink.height, logical.y + logical.height) / double(PANGO_SCALE);
    // A stroke is centred on the outline, so half its width lies outside. One more pixel covers
    // antialiasing: strokeWidth 4 gives a pad of 3 on every side.
    const double pad = std::abs(style.strokeWidth) / 2 + 1;
    return {origin.x + x0 - pad, origin.y + y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
}

// Bounding box in picture pixels of a text-space rectangle under the transform.
core::Rect deviceBounds(const core::Rect& r, const TextTransform& t) {
    // Each corner is rotated and translated as applyTransform does. At a quarter turn, c = 0 and s
    // = 1, so (px, py) lands at (translateX − py, translateY + px). The box is the min and max of
    // the four results.
    const double c = std::cos(t.rotation), s = std::sin(t.rotation);
    const std::array<core::Point, 4> corners{{{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()},
                                              {r.maxX(), r.maxY()}}};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& p : corners) {
        const double x = t.translateX + p.x * c - p.y * s;
        const double y = t.translateY + p.x * s + p.y * c;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // The left and top edges are floored and the right and bottom edges ceiled, so every partly
    // covered pixel is inside. x from 2.3 to 7.6 gives x = 2 and width 8 − 2 = 6.
    return {std::floor(x0), std::floor(y0), std::ceil(x1) - std::floor(x0), std::ceil(y1) - std::floor(y0)};
}

core::Rect shadowBounds(const core::Rect& glyphs, const TextShadow& shadow) {
    // The offset is floored, as drawShadowed floors it when placing the mask, and the blur spreads
    // ceil(blurRadius) on each side. Blur 4.5 with offset (2.7, −1.2) moves the left edge by 2 − 5
    // = −3 and the top by −1 − 5 = −6, and widens both sizes by 11.
    const double spread = std::ceil(shadow.blurRadius);
    return core::Rect(glyphs.minX() + std::floor(shadow.offset.x) - spread, glyphs.minY() + std::floor(shadow.offset.y) - spread,
                      glyphs.width() + 2 * spread + 1, glyphs.height() + 2 * spread + 1);
}

// The smallest rectangle holding both, used to add the shadow's area to the glyphs'.
core::Rect unionRect(const core::Rect& a, const core::Rect& b) {
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

// One pass of a running-sum box filter along a row; samples outside count as zero.
void boxRow(std::uint8_t* data, int count, int radius, std::vector<int>& scratch) {
    // The row is copied first because each output value overwrites a pixel whose original value
    // must still leave the window later.
    scratch.assign(data, data + count);
    const int window = 2 * radius + 1;
    int sum = 0;
    // The window for the first pixel covers −radius to radius; values outside the row count as
    // zero, so only 0 to radius are summed.
    for (int i = 0; i <= radius && i < count; ++i) sum += scratch[static_cast<std::size_t>(i)];
    for (int i = 0; i < count; ++i) {
        // Rounded division by the full window even at the edges, so the mask fades toward zero
        // there. With radius 1, window 3 and sum 5, the result is (5 + 1) / 3 = 2.
        data[i] = static_cast<std::uint8_t>((sum + window / 2) / window);
        // Sliding the window: drop the sample at i − radius and add the one at i + radius + 1, so
        // the sum for i + 1 covers i + 1 − radius to i + 1 + radius.
        const int out = i - radius, in = i + radius + 1;
        if (out >= 0) sum -= scratch[static_cast<std::size_t>(out)];
        if (in < count) sum += scratch[static_cast<std::size_t>(in)];
    }
}

// The same down the columns, a whole row at a time so the memory is read in order.
void boxColumns(std::uint8_t* data, int w, int h, int stride, int radius, std::vector<std::uint8_t>& copy,
                std::vector<int>& sums) {
    // The whole surface is copied because rows are overwritten before they leave the window. One
    // running sum per column replaces the per-row scratch used by boxRow.
    copy.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
    std::copy(data, data + copy.size(), copy.begin());
    const auto row = [&](int y) { return copy.data() + static_cast<std::ptrdiff_t>(y) * stride; };
    const int window = 2 * radius + 1;
    sums.assign(static_cast<std::size_t>(w), 0);
    for (int y = 0; y <= radius && y < h; ++y)
        for (int x = 0; x < w; ++x) sums[static_cast<std::size_t>(x)] += row(y)[x];
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>((sums[static_cast<std::size_t>(x)] + window / 2) / window);
        const int leaving = y - radius, entering = y + radius + 1;
        if (leaving >= 0)
            for (int x = 0; x < w; ++x) sums[static_cast<std::size_t>(x)] -= row(leaving)[x];
        if (entering < h)
            for (int x = 0; x < w; ++x) sums[static_cast<std::size_t>(x)] += row(entering)[x];
    }
}

// Three box passes each way approach a Gaussian; the spread is exactly the blur radius.
void blurMask(cairo_surface_t* mask, double blurRadius) {
    // Three box passes of radius r spread 3r pixels in all, so r is the blur radius over three,
    // rounded: blur 6 gives r = 2 (window 5). Any blur below 1.5 rounds to 0 and leaves the mask
    // sharp.
    const int radius = static_cast<int>(std::lround(blurRadius / 3));
    if (radius <= 0) return;
    // Cairo requires a flush before its image data is touched directly, and mark_dirty afterwards
    // so it reloads any cached copy.
    cairo_surface_flush(mask);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    const int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    std::vector<int> scratch;
    std::vector<std::uint8_t> copy;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxRow(data + static_cast<std::ptrdiff_t>(y) * stride, w, radius, scratch);
        // The int scratch vector doubles as the column sums here, since boxRow has finished with
        // it for this pass.
        boxColumns(data, w, h, stride, radius, copy, scratch);
    }
    cairo_surface_mark_dirty(mask);
}

void paintGlyphs(cairo_t* cr, PangoLayout* layout, const TextStyle& style, core::Point origin) {
    // move_to sets where the layout's top-left goes, and layout_path adds the glyph outlines under
    // the current matrix.
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_layout_path(cr, layout);
    if (style.filled) {
        setSource(cr, style.fill);
        // The path is preserved so the stroke follows the same outlines and lies over the fill.
        // new_path then clears it so no later drawing reuses it.
        cairo_fill_preserve(cr);
    }
    if (style.strokeWidth > 0) {
        setSource(cr, style.stroke);
        cairo_set_line_width(cr, style.strokeWidth);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

// The glyphs are painted once, on their own transparent surface: its coverage, blurred, is the
// shadow's mask, and the surface then goes over the shadow. Painting them a second time just for
// the mask would cost as much again.
void drawShadowed(cairo_t* cr, PangoLayout* layout, const TextStyle& style, core::Point origin,
                  const TextTransform& transform, const core::Rect& glyphs, const TextShadow& shadow) {
    const double spread = std::ceil(shadow.blurRadius);
    // The offscreen surface is the glyph box in device pixels plus the blur spread on every side,
    // so the blurred shadow is not cut off at the surface's edges.
    const int mw = static_cast<int>(glyphs.width() + 2 * spread), mh = static_cast<int>(glyphs.height() + 2 * spread);
    if (mw <= 0 || mh <= 0) return;
    SurfacePtr painted(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mw, mh));
    CairoPtr pcr(cairo_create(painted.get()));
    // Device point (glyphs.minX − spread, glyphs.minY − spread) becomes the offscreen origin, then
    // the caller's transform follows, so the glyphs are painted exactly as direct drawing would
    // paint them, only shifted.
    cairo_translate(pcr.get(), spread - glyphs.minX(), spread - glyphs.minY());
    applyTransform(pcr.get(), transform);
    paintGlyphs(pcr.get(), layout, style, origin);
    // The context is destroyed and the surface flushed before its bytes are read, so all painting
    // has reached memory.
    pcr.reset();
    cairo_surface_flush(painted.get());

    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh));
    cairo_surface_flush(mask.get());
    const std::uint8_t* from = cairo_image_surface_get_data(painted.get());
    std::uint8_t* to = cairo_image_surface_get_data(mask.get());
    const int fromStride = cairo_image_surface_get_stride(painted.get()), toStride = cairo_image_surface_get_stride(mask.get());
    for (int y = 0; y < mh; ++y) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromStride);
        std::uint8_t* alpha = to + static_cast<std::ptrdiff_t>(y) * toStride;
        // In native-endian ARGB32 the alpha is the top byte of each 32-bit pixel, and it is copied
        // alone into the 8-bit mask.
        for (int x = 0; x < mw; ++x) alpha[x] = static_cast<std::uint8_t>(pixels[x] >> 24);
    }
    cairo_surface_mark_dirty(mask.get());
    blurMask(mask.get(), shadow.blurRadius);

    // Whole-pixel places, so the glyphs land exactly where painting them directly would put them.
    const double left = glyphs.minX() - spread, top = glyphs.minY() - spread;
    cairo_save(cr);
    // The offscreen surfaces already carry the transform, so they are placed in device pixels
    // whatever matrix cr holds. cairo_restore brings back that matrix and the source afterwards.
    cairo_identity_matrix(cr);
    setSource(cr, shadow.colour);
    // The shadow colour is painted through the blurred mask at the floored offset, then the
    // painted glyphs go over it at their unshifted place.
    cairo_mask_surface(cr, mask.get(), left + std::floor(shadow.offset.x), top + std::floor(shadow.offset.y));
    cairo_set_source_surface(cr, painted.get(), left, top);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

core::Size measureText(const std::string& text, const FontSpec& font) {
    LayoutPtr layout = makeLayout(text, font);
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // The logical size, converted from Pango units to pixels; the ink box is ignored, so the size
    // includes the font's spacing.
    return {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
}

std::vector<std::string> fontFamiliesFor(const std::string& text, const FontSpec& font) {
    LayoutPtr layout = makeLayout(text, font);
    std::vector<std::string> families;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        // The iterator yields a null run at the end of each line. continue in a do-while still
        // evaluates the condition, so those runs are skipped without ending the walk.
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run || !run->item->analysis.font) continue;
        std::unique_ptr<PangoFontDescription, FontDescriptionFree> desc(pango_font_describe(run->item->analysis.font));
        const char* family = pango_font_description_get_family(desc.get());
        // Families are listed in the order of first use, with repeats dropped.
        if (family && std::find(families.begin(), families.end(), family) == families.end())
            families.emplace_back(family);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return families;
}

core::Rect textDrawBounds(int width, int height, const std::string& text, const TextStyle& style, core::Point origin,
                          const TextTransform& transform) {
    LayoutPtr layout = makeLayout(text, style.font);
    core::Rect bounds = deviceBounds(textSpaceBounds(layout.get(), style, origin), transform);
    // The shadow area is computed from the unclipped glyph box, and the union is then clipped to
    // the picture.
    if (style.shadow) bounds = unionRect(bounds, shadowBounds(bounds, *style.shadow));
    return bounds.intersection(core::Rect(0, 0, width, height));
}

core::Rect textDrawBounds(const Image& image, const std::string& text, const TextStyle& style, core::Point origin,
                          const TextTransform& transform) {
    return textDrawBounds(image.width(), image.height(), text, style, origin, transform);
}

void drawText(Image& image, const std::string& text, const TextStyle& style, core::Point origin,
              const TextTransform& transform) {
    if (image.empty() || text.empty()) return;
    // The surface wraps the image's own pixels, so drawing changes the image in place; the bytes
    // are read as Cairo's premultiplied ARGB32.
    SurfacePtr surface(cairo_image_surface_create_for_data(image.data(), CAIRO_FORMAT_ARGB32, image.width(),
                                                           image.height(), image.stride()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
    CairoPtr cr(cairo_create(surface.get()));
    LayoutPtr layout = makeLayout(text, style.font);
    if (style.shadow) {
        // The glyph box is computed without the shadow, since drawShadowed adds the blur spread
        // and offset itself.
        const core::Rect glyphs = deviceBounds(textSpaceBounds(layout.get(), style, origin), transform);
        drawShadowed(cr.get(), layout.get(), style, origin, transform, glyphs, *style.shadow);
    } else {
        applyTransform(cr.get(), transform);
        paintGlyphs(cr.get(), layout.get(), style, origin);
    }
    // The context is destroyed and the surface flushed before returning, so every stroke is in the
    // image's memory when the caller reads it.
    cr.reset();
    cairo_surface_flush(surface.get());
}

}  // namespace media
