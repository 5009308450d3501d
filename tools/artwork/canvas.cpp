/*
 * Wraps a Cairo context and, when it owns one, an ARGB image surface, so that pictures can be
 * drawn in points and saved as PNG files at two pixels per point. The first constructor makes and
 * owns both surface and context; the second borrows another context and owns nothing, and a null
 * surface_ is what tells the destructor and writePng apart. Path helpers such as roundedRect only
 * add to the current path, leaving the caller to fill or stroke it. The circle and text helpers
 * clear the path, set the colour and paint in one call. Text goes through Pango layouts built per
 * call.
 */
#include "tools/artwork/canvas.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

namespace artwork {
namespace {

// Lets a unique_ptr release a PangoLayout through its GObject reference count.
struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
struct FontDeleter {
    void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};

// The layout keeps its own copy of the font description, so desc can be freed when this returns.
// The -1 length makes Pango read the text up to its terminating null.
std::unique_ptr<PangoLayout, LayoutDeleter> makeLayout(cairo_t* cr, const std::string& text, const std::string& font) {
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr));
    std::unique_ptr<PangoFontDescription, FontDeleter> desc(pango_font_description_from_string(font.c_str()));
    pango_layout_set_font_description(layout.get(), desc.get());
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    return layout;
}

}  // namespace

// The pixel size is the point size times kScale, rounded: 46 x 36 points gives a 92 x 72 pixel
// surface.
Canvas::Canvas(double widthPt, double heightPt)
    : w_(widthPt),
      h_(heightPt),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(widthPt * kScale)),
                                          static_cast<int>(std::lround(heightPt * kScale)))),
      cr_(cairo_create(surface_)) {
    // After this scale, every coordinate passed to the context is in points. Round caps and joins
    // are the default for each stroke drawn on this canvas.
    cairo_scale(cr_, kScale, kScale);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

// With a null surface_, the destructor leaves the borrowed context alone and writePng refuses to
// write.
Canvas::Canvas(cairo_t* shared, double widthPt, double heightPt)
    : w_(widthPt), h_(heightPt), surface_(nullptr), cr_(shared) {}

Canvas::~Canvas() {
    if (surface_ != nullptr) {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
}

void Canvas::setColor(Color c) const { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }

// A new sub-path keeps the first arc from being joined by a line to whatever point the path was at
// before. The four quarter-arcs run clockwise, starting at the top-right corner. Nothing is filled
// or stroked here.
void Canvas::roundedRect(double x, double y, double w, double h, double r) const {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

// Starting a new path drops anything left pending, so only this circle is filled.
void Canvas::fillCircle(double cx, double cy, double radius, Color c) const {
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    setColor(c);
    cairo_fill(cr_);
}

void Canvas::strokeCircle(double cx, double cy, double radius, double lineWidth, Color c) const {
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    setColor(c);
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
}

// Pango reports sizes in Pango units, which are divided by PANGO_SCALE to get points. The layout's
// top-left is moved half its size back from the centre: a 40 x 16 point layout centred at (22, 22)
// starts at (2, 14). Clearing the path afterwards keeps the text's current point out of the next
// shape.
void Canvas::centredText(const std::string& text, double cx, double cy, const std::string& font, Color c) const {
    auto layout = makeLayout(cr_, text, font);
    int w = 0;
    int h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    cairo_move_to(cr_, cx - w / double(PANGO_SCALE) / 2, cy - h / double(PANGO_SCALE) / 2);
    setColor(c);
    pango_cairo_show_layout(cr_, layout.get());
    cairo_new_path(cr_);
}

// The width is given to Pango in its own units. Lines wrap at word boundaries and fall back to
// breaking between characters when a word is wider than the box. With centred set, each line is
// centred within the width.
double Canvas::paragraph(const std::string& text, double x, double y, double width, const std::string& font, Color c,
                         bool centred) const {
    auto layout = makeLayout(cr_, text, font);
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    if (centred) {
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
    }
    int w = 0;
    int h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    cairo_move_to(cr_, x, y);
    setColor(c);
    pango_cairo_show_layout(cr_, layout.get());
    cairo_new_path(cr_);
    return h / double(PANGO_SCALE);
}

// A shared canvas has no surface of its own to save. Flushing first makes sure all drawing has
// reached the surface before its pixels are written out.
bool Canvas::writePng(const std::filesystem::path& file) const {
    if (surface_ == nullptr) {
        return false;
    }
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace artwork

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its font configuration for the life of the process, by design; the leak
// checker is told so, so that programs drawing with the canvas still have their own leaks caught.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
