#include "app/camera/views/PreviewView.h"

#include <cairo.h>

#include <numbers>
#include <utility>

namespace camera {

PreviewView::PreviewView(ui::Rect frame, std::shared_ptr<capture::Session> session) : ui::View(frame) {
    setBackgroundColor(ui::Color::black());
    layer_.setSession(std::move(session));
    layer_.setVideoGravity(capture::VideoGravity::ResizeAspectFill);
}

void PreviewView::draw(cairo_t* cr, ui::Rect bounds) {
    const auto& latest = layer_.latestFrame();
    if (!latest || latest->image.empty() || bounds.width() <= 0 || bounds.height() <= 0) return;
    // Holds the frame's pixels while Cairo reads them.
    const media::Image image = latest->image;
    const int w = image.width();
    const int h = image.height();
    const bool turn = w > h && bounds.height() > bounds.width();
    const core::Size shown = turn ? core::Size{static_cast<double>(h), static_cast<double>(w)}
                                  : core::Size{static_cast<double>(w), static_cast<double>(h)};
    const capture::PreviewPlacement place = capture::placeFrame(shown, bounds, layer_.videoGravity());
    if (place.source.width() <= 0 || place.source.height() <= 0 || place.destination.width() <= 0 ||
        place.destination.height() <= 0) {
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<unsigned char*>(image.data()),
                                                                   CAIRO_FORMAT_RGB24, w, h, image.stride());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
    cairo_clip(cr);
    cairo_rectangle(cr, place.destination.minX(), place.destination.minY(), place.destination.width(),
                    place.destination.height());
    cairo_clip(cr);
    // Destination points <- shown pixels (source part) <- frame pixels.
    cairo_translate(cr, place.destination.minX(), place.destination.minY());
    cairo_scale(cr, place.destination.width() / place.source.width(), place.destination.height() / place.source.height());
    cairo_translate(cr, -place.source.minX(), -place.source.minY());
    if (mirrored_) {
        cairo_translate(cr, shown.width, 0);
        cairo_scale(cr, -1, 1);
    }
    if (turn) {
        // A quarter turn clockwise: frame pixel (x, y) lands at (h - y, x).
        cairo_translate(cr, h, 0);
        cairo_rotate(cr, std::numbers::pi / 2);
    }
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

}  // namespace camera
