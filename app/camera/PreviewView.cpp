/*
 * Draws the capture session's latest preview frame into the view, cut and scaled as the preview
 * layer's placement says. The constructor gives the session to the layer and asks for aspect-fill.
 * `draw` wraps the frame's pixels in a Cairo surface that reads them in place, clips to both the
 * view bounds and the placement's destination, and maps the source rectangle onto the destination.
 * A missing or empty frame, a degenerate placement or a failed surface leaves only the black
 * background the base view paints.
 */
#include "app/camera/PreviewView.h"

#include <cairo.h>

#include <utility>

namespace camera {

PreviewView::PreviewView(ui::Rect frame, std::shared_ptr<capture::Session> session) : ui::View(frame) {
    setBackgroundColor(ui::Color::black());
    layer_.setSession(std::move(session));
    layer_.setVideoGravity(capture::VideoGravity::ResizeAspectFill);
}

void PreviewView::draw(cairo_t* cr, ui::Rect bounds) {
    ui::View::draw(cr, bounds);
    const auto& latest = layer_.latestFrame();
    if (!latest || latest->image.empty()) return;
    // Holds the frame's pixels while Cairo reads them.
    const media::Image image = latest->image;
    const capture::PreviewPlacement place = layer_.placement(bounds);
    if (place.source.width() <= 0 || place.source.height() <= 0 || place.destination.width() <= 0 ||
        place.destination.height() <= 0) {
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(image.data()), CAIRO_FORMAT_RGB24, image.width(), image.height(), image.stride());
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
    cairo_translate(cr, place.destination.minX(), place.destination.minY());
    // Each axis scales separately. For example, a 1920-wide source into a 960-wide destination
    // gives 0.5.
    cairo_scale(cr, place.destination.width() / place.source.width(), place.destination.height() / place.source.height());
    // The negative offset puts the source rectangle's corner at the translated origin.
    cairo_set_source_surface(cr, surface, -place.source.minX(), -place.source.minY());
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

}  // namespace camera
