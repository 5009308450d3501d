#include "platform/ui/text.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

#include "platform/media/typeface.h"

namespace ui {

namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Same metrics whatever the output: no hinting and glyphs placed where the font puts them, not on
// whole pixels, so measured sizes and pictures repeat exactly at every scale and widths grow in
// proportion to the size.
void setFontOptions(PangoContext* ctx) {
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, opts);
    cairo_font_options_destroy(opts);
    pango_context_set_round_glyph_positions(ctx, FALSE);
}

LayoutPtr makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style, double maxWidth) {
    LayoutPtr layout(pango_cairo_create_layout(cr));
    setFontOptions(pango_layout_get_context(layout.get()));
    pango_layout_context_changed(layout.get());
    PangoFontDescription* desc = pango_font_description_from_string(style.font.pangoFamily().c_str());
    pango_font_description_set_absolute_size(desc, std::max(1.0, style.font.size) * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    if (maxWidth > 0) {
        pango_layout_set_width(layout.get(), static_cast<int>(maxWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    if (style.lines > 0) {
        pango_layout_set_ellipsize(layout.get(), maxWidth > 0 ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
        // Negative height = maximum number of lines.
        pango_layout_set_height(layout.get(), -style.lines);
    }
    switch (style.alignment) {
        case TextAlignment::Left: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
        case TextAlignment::Center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
        case TextAlignment::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
    }
    return layout;
}

}  // namespace

bool Font::isBold() const { return name.find("Bold") != std::string::npos || name.find("bold") != std::string::npos; }

std::string Font::pangoFamily() const {
    const std::string family = media::kLatinFamily;
    return isBold() ? family + " Bold" : family;
}

core::Size measureText(const std::string& text, const TextStyle& style, double maxWidth) {
    if (text.empty()) return {};
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    LayoutPtr layout = makeLayout(cr, text, style, maxWidth);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    layout.reset();
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

Font fontFittingWidth(const std::string& text, const TextStyle& style, double width, double minimumScale) {
    TextStyle line = style;
    line.lines = 1;
    const double natural = measureText(text, line, 0).width;
    if (natural <= width) return style.font;
    const double smallest = style.font.size * minimumScale;
    line.font.size = std::max(smallest, style.font.size * width / natural);
    // Widths grow in proportion to the size but for each advance's rounding to a Pango unit, which
    // can leave the line a hair too wide; the size then steps down by its own unit.
    while (line.font.size > smallest && measureText(text, line, 0).width > width)
        line.font.size = std::max(smallest, line.font.size - 1.0 / PANGO_SCALE);
    return line.font;
}

void drawText(cairo_t* cr, const std::string& text, const TextStyle& style, core::Rect rect) {
    if (text.empty() || rect.isEmpty() || style.color.a <= 0) return;
    cairo_save(cr);
    LayoutPtr layout = makeLayout(cr, text, style, rect.width());
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double h = static_cast<double>(logical.height) / PANGO_SCALE;
    cairo_move_to(cr, rect.minX(), rect.minY() + (rect.height() - h) / 2);
    cairo_set_source_rgba(cr, style.color.r, style.color.g, style.color.b, style.color.a);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}  // namespace ui

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its font configuration for the life of the process, by design; the leak
// checker is told so, so that it still catches leaks of ours in every program that draws text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
