/*
 * Draws the session's latest frame through cairo. The preview layer holds the frame,
 * previewMapping fits it to the bounds by gravity, turning and mirroring, and PreviewPicture makes
 * a copy at the exact pixel size of the destination, keyed by the frame's timestamp and index.
 * liveContentKey gives the same key, or 0 before any frame.
 */
#include "app/camera/views/PreviewView.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/core/start_trace.h"

namespace camera {

PreviewView::PreviewView(ui::Rect frame, std::shared_ptr<capture::Session> session) : ui::View(frame) {
    setBackgroundColor(ui::Color::black());
    layer_.setSession(std::move(session));
    layer_.setVideoGravity(capture::VideoGravity::ResizeAspectFill);
}

namespace {

std::uint64_t keyOf(const capture::VideoFrame& frame) {
    // The index is shifted left once before the XOR; timestamp 1000 with index 3 gives 1000 ^ 6 =
    // 1006.
    return static_cast<std::uint64_t>(frame.timestamp) ^ (frame.index << 1);
}

}  // namespace

std::optional<std::uint64_t> PreviewView::liveContentKey() const {
    const auto& latest = layer_.latestFrame();
    // With no frame the key is 0, an engaged value, not an empty one.
    return latest ? keyOf(*latest) : 0;
}

void PreviewView::draw(cairo_t* cr, ui::Rect bounds) {
    const auto& latest = layer_.latestFrame();
    // Nothing is drawn without a frame or with empty bounds, so the black background set in the
    // constructor shows.
    if (!latest || latest->image.empty() || bounds.width() <= 0 || bounds.height() <= 0) return;
    const media::Image& image = latest->image;
    const int w = image.width();
    const int h = image.height();
    const capture::PreviewMapping map = capture::previewMapping(
        core::Size{static_cast<double>(w), static_cast<double>(h)}, bounds, layer_.videoGravity(), layer_.isMirrored());
    if (map.isEmpty()) return;
    const capture::PreviewPlacement& place = map.place;
    // The picture is made at the pixel size it lands on, so drawing it is a copy, not a scale.
    double xx = 1, yx = 0, xy = 0, yy = 1;
    // Mapping the unit x and y vectors to device space, then taking their lengths, gives the
    // device scale on each axis even under rotation; at scale 2 a destination 100 points wide
    // needs 200 pixels.
    cairo_user_to_device_distance(cr, &xx, &yx);
    cairo_user_to_device_distance(cr, &xy, &yy);
    const int pixelWidth = static_cast<int>(std::lround(place.destination.width() * std::hypot(xx, yx)));
    const int pixelHeight = static_cast<int>(std::lround(place.destination.height() * std::hypot(xy, yy)));
    const media::Image& shownPicture =
        picture_.update(image, keyOf(*latest),
                        {place.source, map.turned, map.mirrored, pixelWidth, pixelHeight});
    if (shownPicture.empty()) return;
    // The surface wraps the picture's pixels without copying them and is destroyed at the end of
    // this call, before picture_ can change them.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(const_cast<unsigned char*>(shownPicture.data()), CAIRO_FORMAT_RGB24,
                                            shownPicture.width(), shownPicture.height(), shownPicture.stride());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_save(cr);
    // The first clip keeps an aspect-fill overflow from spilling outside the view's bounds.
    cairo_rectangle(cr, bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
    cairo_clip(cr);
    cairo_translate(cr, place.destination.minX(), place.destination.minY());
    // Dividing the points by the pixels undoes the device scale, so each picture pixel lands on
    // one device pixel and the fast filter loses nothing.
    cairo_scale(cr, place.destination.width() / pixelWidth, place.destination.height() / pixelHeight);
    // The second clip limits the paint to the picture's own area within the destination.
    cairo_rectangle(cr, 0, 0, pixelWidth, pixelHeight);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
    core::markStartStep("live picture drawn");
}

}  // namespace camera
