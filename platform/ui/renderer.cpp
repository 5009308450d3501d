/*
 * Paints view trees with cairo. drawTree moves into each visible view's presentation transform
 * through placeView, and paintView draws the view's background, content, subviews and border,
 * routing a faded subtree through a group. A Pass lets a window be drawn in two layers split at a
 * live view, whose own content drawLiveContent paints on its own by re-entering every ancestor's
 * transform and clip. renderWindow and renderView paint into a new image through a surface over
 * its pixels, and writePng and readPng move images to and from PNG files.
 */
#include "platform/ui/renderer.h"

#include <cairo.h>

#include <cmath>

#include "platform/ui/status_bar.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

void roundedRect(cairo_t* cr, Rect r, double radius) {
    // The radius is capped at half the shorter side: a 40x20 rectangle asked for radius 15 gets
    // 10, which gives fully round ends.
    radius = std::min(radius, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    // Starting a new sub-path keeps the first arc from being joined by a line to the current
    // point. The corners are then traced clockwise from the top right.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A cairo surface over the frame buffer's pixels (cairo ARGB32 is BGRA in memory here).
cairo_surface_t* surfaceFor(media::Image& img) {
    // The surface draws straight into the image's memory with the image's stride, so the image
    // must stay alive until the surface is destroyed.
    return cairo_image_surface_create_for_data(img.data(), CAIRO_FORMAT_ARGB32, img.width(), img.height(), img.stride());
}


// Which of a tree's drawing operations a pass makes: all, or those before or after the live
// view's own content.
struct Pass {
    const View* live = nullptr;
    WindowLayer layer = WindowLayer::All;
    bool passedLive = false;
    // With BelowLive, operations are drawn until the live view is reached. With any other layer
    // except All, they are drawn only after it: for example, BelowLive with passedLive true gives
    // true != true, which is false.
    bool drawing() const { return layer == WindowLayer::All || (layer == WindowLayer::BelowLive) != passedLive; }
};

void drawTree(cairo_t* cr, View& view, Pass& pass);

// Moves `cr` from the superview's coordinates into the view's bounds coordinates; its bounds.
Rect enterView(cairo_t* cr, const View& view) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // placeView changes m in place, and the result becomes the context's matrix.
    const Rect b = placeView(m, view);
    cairo_set_matrix(cr, &m);
    return b;
}

// Background, content, subviews and border of `view`, with `cr` in its bounds coordinates.
void paintView(cairo_t* cr, View& view, Rect b, double alpha, Pass& pass) {
    const bool group = alpha < 1;
    // A faded subtree never holds the live view of a split pass, so it lies wholly on one side.
    if (group && !pass.drawing()) return;
    // The group collects the whole subtree, so it fades as one picture and overlapping children do
    // not show through each other.
    if (group) cairo_push_group(cr);

    const Color bg = view.backgroundColor();
    if (bg.a > 0 && pass.drawing()) {
        roundedRect(cr, b, view.cornerRadius());
        cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
        cairo_fill(cr);
    }
    cairo_save(cr);
    // The clip covers only the content and subviews. The background is already filled with the
    // same rounded shape, and the border is drawn after the restore.
    if (view.clipsToBounds()) {
        roundedRect(cr, b, view.cornerRadius());
        cairo_clip(cr);
    }
    // When a live view is set, its own content is skipped in every layer. Reaching it flips the
    // pass, so its subviews and border fall on the other side.
    if (&view == pass.live) {
        pass.passedLive = true;
    } else if (pass.drawing()) {
        // Saving and restoring around draw keeps any state that custom drawing changes from
        // reaching the subviews.
        cairo_save(cr);
        view.draw(cr, b);
        cairo_restore(cr);
    }
    // A copy: custom drawing code must not be able to pull the list from under the loop.
    for (const auto& sub : std::vector<std::shared_ptr<View>>(view.subviews())) drawTree(cr, *sub, pass);
    cairo_restore(cr);

    if (view.borderWidth() > 0 && pass.drawing()) {
        const Color bc = view.borderColor();
        const double w = view.borderWidth();
        // The border lies inside the bounds, above the content.
        roundedRect(cr, b.insetBy(w / 2, w / 2), std::max(0.0, view.cornerRadius() - w / 2));
        cairo_set_source_rgba(cr, bc.r, bc.g, bc.b, bc.a);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
    if (group) {
        // The collected group is painted once with the view's alpha.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

void drawTree(cairo_t* cr, View& view, Pass& pass) {
    const double alpha = view.presentationAlpha();
    // A hidden or fully transparent view is skipped together with all of its subviews.
    if (view.isHidden() || alpha <= 0) return;
    cairo_save(cr);
    const Rect b = enterView(cr, view);
    paintView(cr, view, b, alpha, pass);
    cairo_restore(cr);
}

}  // namespace

// Uses presentation values, so views are placed where any running animation has them. For a centre
// of (100, 50), a size of 40x20 and a bounds origin of (0, 0), the bounds point (0, 0) lands at
// (80, 40) before rotation, which turns about the centre.
Rect placeView(cairo_matrix_t& m, const View& view) {
    const Point c = view.presentationCenter();
    const Size s = view.presentationSize();
    // The bounds keep their origin but take the presentation size.
    const Rect b{view.bounds().origin, s};
    cairo_matrix_translate(&m, c.x, c.y);
    if (const double r = view.presentationRotation(); r != 0) cairo_matrix_rotate(&m, r);
    cairo_matrix_translate(&m, -s.width / 2 - b.minX(), -s.height / 2 - b.minY());
    return b;
}

void drawViewTree(cairo_t* cr, View& view) {
    Pass pass;
    drawTree(cr, view, pass);
}

void drawWindowLayer(cairo_t* cr, const Window& window, const View* live, WindowLayer layer) {
    Pass pass{live, layer};
    drawTree(cr, const_cast<View&>(window.rootView()), pass);
    // The status bar goes on top in every layer except BelowLive, and only when it is shown and
    // has a content callback.
    if (layer != WindowLayer::BelowLive && window.isStatusBarShown() && window.statusBarContent)
        drawStatusBar(cr, {0, 0, window.screenSize().width, window.statusBarHeight()}, window.statusBarContent(),
                      window.statusBarStyle());
}

void drawLiveContent(cairo_t* cr, View& live) {
    std::vector<View*> chain;
    // The chain runs from the live view up to the root, and the loop below walks it from the root
    // down.
    for (View* v = &live; v != nullptr; v = v->superview().get()) chain.push_back(v);
    cairo_save(cr);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Rect b = enterView(cr, **it);
        if ((*it)->clipsToBounds()) {
            roundedRect(cr, b, (*it)->cornerRadius());
            cairo_clip(cr);
        }
        // Only the live view's content is drawn; its ancestors give only their transforms and
        // clips.
        if (*it == &live) live.draw(cr, b);
    }
    cairo_restore(cr);
}

media::Image renderWindow(const Window& window) {
    const double scale = window.scale();
    const int w = static_cast<int>(std::lround(window.screenSize().width * scale));
    const int h = static_cast<int>(std::lround(window.screenSize().height * scale));
    media::Image target = media::Image::create(w, h);
    // An empty image, for example one of zero size, is returned without drawing.
    if (target.empty()) return target;
    cairo_surface_t* s = surfaceFor(target);
    cairo_t* cr = cairo_create(s);
    // The whole screen starts opaque black. The scale is applied afterwards so that drawing is
    // done in points.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    drawWindowLayer(cr, window, nullptr, WindowLayer::All);
    cairo_destroy(cr);
    // Flushing makes sure cairo's pending writes reach the image's pixels before the surface goes.
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    return target;
}

media::Image renderView(View& view, double scale, Color background) {
    const Size size = view.bounds().size;
    const int w = static_cast<int>(std::lround(size.width * scale));
    const int h = static_cast<int>(std::lround(size.height * scale));
    media::Image img = media::Image::create(w, h);
    if (img.empty()) return img;
    cairo_surface_t* s = surfaceFor(img);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, background.r, background.g, background.b, background.a);
    // SOURCE replaces the pixels, so even a transparent background clears the image instead of
    // blending. OVER is restored for the views.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale, scale);
    // Its bounds fill the picture; its own rotation is ignored.
    cairo_translate(cr, -view.bounds().minX(), -view.bounds().minY());
    const double alpha = view.presentationAlpha();
    Pass pass;
    // paintView is called directly, so the view's own centre and rotation are never applied. A
    // hidden or transparent view leaves only the background.
    if (!view.isHidden() && alpha > 0) paintView(cr, view, view.bounds(), alpha, pass);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    return img;
}

bool writePng(const media::Image& image, const std::string& path) {
    if (image.empty()) return false;
    media::Image copy = image;  // cairo wants a mutable pointer; it only reads
    cairo_surface_t* s = surfaceFor(copy);
    // Any write error from cairo gives false.
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

media::Image readPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    media::Image out;
    // A failed read leaves out empty. cairo_image_surface_create_from_png returns an error surface
    // on failure, which is still destroyed below.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* src = cairo_image_surface_get_data(s);
        const bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
        out = media::Image::create(w, h);
        for (int y = 0; y < h; ++y) {
            // Rows are copied one at a time because the PNG surface's stride may differ from the
            // image's.
            std::memcpy(out.row(y), src + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(w) * 4);
            // In RGB24 cairo leaves the fourth byte of each pixel undefined, so it is set to
            // opaque. Byte 3 is alpha in the BGRA memory order.
            if (opaque)
                for (int x = 0; x < w; ++x) out.row(y)[x * 4 + 3] = 255;
        }
    }
    cairo_surface_destroy(s);
    return out;
}

}  // namespace ui
