/*
 * Keeps a window's picture in frame_ and redraws only the region that changed since the last
 * update. Each pass walks the view tree and compares a Record per view, keyed by serial, with the
 * one from the last pass. New, changed and vanished views, and a changed status bar, add their
 * pixel areas to a dirty region. The first live view, when fully opaque, is composed between the
 * kept below_ and above_ layers. Then only its area is repainted when just its content changes.
 * changed_ lists the rectangles that were actually redrawn.
 */
#include "platform/ui/compositor.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ui/renderer.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

using RegionPointer = std::unique_ptr<cairo_region_t, void (*)(cairo_region_t*)>;

// An empty region, destroyed when the pointer goes out of scope.
RegionPointer makeRegion() { return {cairo_region_create(), cairo_region_destroy}; }

// Empty or negative areas are skipped. The casts truncate, which is exact for the integral boxes
// pixelBox makes.
void addArea(cairo_region_t* region, const Rect& area) {
    if (area.width() <= 0 || area.height() <= 0) return;
    const cairo_rectangle_int_t r{static_cast<int>(area.minX()), static_cast<int>(area.minY()),
                                  static_cast<int>(area.width()), static_cast<int>(area.height())};
    cairo_region_union_rectangle(region, &r);
}

// The whole pixels a rectangle of `m`'s space touches, with a pixel more on each side for the
// edges antialiasing spreads.
Rect pixelBox(const cairo_matrix_t& m, const Rect& r) {
    // At scale 2, a rect at x 10.3 with width 5 maps to 20.6..30.6. That becomes x0 = 20 − 1 = 19
    // and width 31 + 1 − 19 = 13.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Point p : {Point{r.minX(), r.minY()}, Point{r.maxX(), r.minY()}, Point{r.minX(), r.maxY()},
                          Point{r.maxX(), r.maxY()}}) {
        double x = p.x, y = p.y;
        cairo_matrix_transform_point(&m, &x, &y);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    x0 = std::floor(x0) - 1;
    y0 = std::floor(y0) - 1;
    return {x0, y0, std::ceil(x1) + 1 - x0, std::ceil(y1) + 1 - y0};
}

// The region's rectangles become one path and then the clip; an empty region clips everything
// away.
void clipTo(cairo_t* cr, const cairo_region_t* region) {
    const int n = cairo_region_num_rectangles(region);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
}

}  // namespace

Compositor::Compositor() = default;
Compositor::~Compositor() = default;

void Compositor::Canvas::resize(int width, int height) {
    // The surface wraps the image's buffer, so it is dropped before the image is replaced. An
    // empty image leaves it null.
    surface.reset();
    image = media::Image::create(width, height);
    if (image.empty()) return;
    surface = {cairo_image_surface_create_for_data(image.data(), CAIRO_FORMAT_ARGB32, width, height, image.stride()),
               cairo_surface_destroy};
}

const media::Image& Compositor::update(const Window& window) {
    const double scale = window.scale();
    const int width = static_cast<int>(std::lround(window.screenSize().width * scale));
    const int height = static_cast<int>(std::lround(window.screenSize().height * scale));
    const Rect whole{0, 0, static_cast<double>(width), static_cast<double>(height)};
    changed_.clear();
    RegionPointer dirty = makeRegion();
    // After a size change or a missing surface, all history is dropped. Every view then counts as
    // new, and the whole picture is dirty.
    if (frame_.image.width() != width || frame_.image.height() != height || !frame_.surface) {
        for (Canvas* c : {&frame_, &below_, &above_}) c->resize(width, height);
        records_.clear();
        live_.reset();
        statusBar_.reset();
        addArea(dirty.get(), whole);
    }
    // If any canvas could not be made, the old image is returned and changed_ stays empty.
    if (!frame_.surface || !below_.surface || !above_.surface) return frame_.image;

    // Every view drawn now against what it was when last drawn; what is left over went away.
    nextRecords_.clear();
    std::optional<Live> live;
    std::size_t order = 0;
    // Views not shown keep their places in the order, so that hiding one does not move the rest.
    auto skip = [&](auto& self, const View& view) -> void {
        ++order;
        for (const auto& sub : view.subviews()) self(self, *sub);
    };
    // m maps the view's space to window pixels, clip is the intersection of its clipping
    // ancestors' boxes, and alpha is the product of its ancestors' alphas.
    auto walk = [&](auto& self, View& view, cairo_matrix_t m, Rect clip, double alpha) -> void {
        const double ownAlpha = view.presentationAlpha();
        if (view.isHidden() || ownAlpha <= 0) {
            skip(skip, view);
            return;
        }
        alpha *= ownAlpha;
        const Rect box = pixelBox(m, placeView(m, view));
        const auto liveKey = view.liveContentKey();
        // Only the first live view in drawing order is handled as live.
        const bool isLive = liveKey && !live;
        // A second live view is redrawn as any other view whose content changed.
        const std::uint64_t content = liveKey && !isLive ? mixKey(view.contentKey(), *liveKey) : view.contentKey();
        const Record record{box.intersection(clip),
                            alpha,
                            view.backgroundColor(),
                            view.borderColor(),
                            view.cornerRadius(),
                            view.borderWidth(),
                            view.clipsToBounds(),
                            {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0},
                            content,
                            order++};
        // The record's node moves to the new map, so that a frame allocates none for known views.
        if (auto old = records_.extract(view.serial()); old.empty()) {
            addArea(dirty.get(), record.area);
            nextRecords_.emplace(view.serial(), record);
        } else {
            if (!(old.mapped() == record)) {
                addArea(dirty.get(), old.mapped().area);
                addArea(dirty.get(), record.area);
            }
            old.mapped() = record;
            nextRecords_.insert(std::move(old));
        }
        // The view is splittable only when its combined alpha is exactly 1.
        if (isLive) live = Live{&view, view.serial(), *liveKey, record.area, alpha == 1};
        // The narrowed clip applies to the subviews only, after this view's own record.
        if (view.clipsToBounds()) clip = clip.intersection(box);
        for (const auto& sub : view.subviews()) self(self, *sub, m, clip, alpha);
    };
    cairo_matrix_t root;
    cairo_matrix_init_scale(&root, scale, scale);
    walk(walk, const_cast<View&>(window.rootView()), root, whole, 1);
    // Records still here belong to views that were not walked this time, so their old areas are
    // repainted.
    for (const auto& [serial, gone] : records_) addArea(dirty.get(), gone.area);
    // nextRecords_ now holds the old map. It is cleared on the next update but keeps its buckets.
    std::swap(records_, nextRecords_);

    std::optional<StatusBarContent> bar;
    if (window.isStatusBarShown() && window.statusBarContent) bar = window.statusBarContent();
    // The bar's strip is dirty when it appears, disappears, or changes text, or when its style
    // changes while it is shown.
    const bool barChanged = bar != statusBar_ || (bar && window.statusBarStyle() != statusBarStyle_);
    if (barChanged)
        addArea(dirty.get(), pixelBox(root, {0, 0, window.screenSize().width, window.statusBarHeight()}));
    statusBar_ = std::move(bar);
    statusBarStyle_ = window.statusBarStyle();

    const bool split = live && live->splittable;
    // A different live view, or one that can no longer be split from the rest, changes what the
    // kept layers hold.
    if (split && (!live_ || !live_->splittable || live_->serial != live->serial)) addArea(dirty.get(), whole);
    RegionPointer shown = makeRegion();
    cairo_region_union(shown.get(), dirty.get());
    // A change of only the live key adds the live area to what is shown but not to dirty, so the
    // layers are left as they are.
    if (live && (!live_ || live_->serial != live->serial || live_->key != live->key))
        addArea(shown.get(), live->area);
    live_ = live;
    cairo_region_intersect_rectangle(
        shown.get(), std::array<cairo_rectangle_int_t, 1>{{{0, 0, width, height}}}.data());
    // Nothing to redraw: changed_ stays empty.
    if (cairo_region_is_empty(shown.get())) return frame_.image;

    // Inside the dirty region, below_ is reset to opaque black and above_ to transparent before
    // each is redrawn.
    if (split && !cairo_region_is_empty(dirty.get())) {
        for (Canvas* layer : {&below_, &above_}) {
            cairo_t* cr = cairo_create(layer->surface.get());
            clipTo(cr, dirty.get());
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, 0, 0, 0, layer == &below_ ? 1 : 0);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_scale(cr, scale, scale);
            drawWindowLayer(cr, window, live->view, layer == &below_ ? WindowLayer::BelowLive : WindowLayer::AboveLive);
            cairo_destroy(cr);
        }
    }
    cairo_t* cr = cairo_create(frame_.surface.get());
    clipTo(cr, shown.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Composition order: copy below_, draw the live content over it, then blend above_ on top.
    if (split) {
        cairo_set_source_surface(cr, below_.surface.get(), 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_save(cr);
        cairo_scale(cr, scale, scale);
        drawLiveContent(cr, const_cast<View&>(*live->view));
        cairo_restore(cr);
        cairo_set_source_surface(cr, above_.surface.get(), 0, 0);
        cairo_paint(cr);
    } else {
        // Without a split, the whole window is drawn over black within the shown region.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, scale, scale);
        drawWindowLayer(cr, window, nullptr, WindowLayer::All);
    }
    cairo_destroy(cr);
    // Flushed so the image's bytes hold everything cairo drew before the caller reads them.
    cairo_surface_flush(frame_.surface.get());

    const int n = cairo_region_num_rectangles(shown.get());
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(shown.get(), i, &r);
        changed_.push_back({r.x, r.y, r.width, r.height});
    }
    return frame_.image;
}

}  // namespace ui
