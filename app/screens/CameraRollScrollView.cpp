/*
 * A zooming page for the browser. The constructor sets up three callbacks: the zoom target is the
 * first image-view subview, every zoom recentres the picture, and a one-finger double tap toggles
 * between minimum and maximum zoom. The callbacks receive the scroll view and cast it back to this
 * class.
 */
#include "app/screens/CameraRollScrollView.h"

#include "app/screens/CameraRollLayout.h"

namespace screens {

CameraRollScrollView::CameraRollScrollView(ui::Rect frame) : ui::ScrollView(frame) {
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    viewForZooming = [](ui::ScrollView& v) -> std::shared_ptr<ui::View> {
        return static_cast<CameraRollScrollView&>(v).imageView();
    };
    onZoom = [](ui::ScrollView& v) {
        auto& page = static_cast<CameraRollScrollView&>(v);
        if (page.imageView()) page.subLayout();
    };
    doubleTap_ = std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer& r) {
        // The page is found through the recognizer's view. If that view is not this class, the tap
        // is ignored.
        auto page = std::dynamic_pointer_cast<CameraRollScrollView>(r.view());
        if (!page) return;
        const auto image = page->imageView();
        // The tap location is measured in the image view's coordinates, or in the page's when
        // there is no image.
        page->handleDubleTapForm(r.locationInView(image ? static_cast<const ui::View*>(image.get()) : page.get()));
    });
    doubleTap_->tapsRequired = 2;
    doubleTap_->touchesRequired = 1;
    addGestureRecognizer(doubleTap_);
}

std::shared_ptr<ui::ImageView> CameraRollScrollView::imageView() const {
    // The first image view in subview order wins; there is null when there is none.
    for (const auto& v : subviews()) {
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v)) return image;
    }
    return nullptr;
}

void CameraRollScrollView::subLayout() {
    const ui::Size b = bounds().size;
    for (const auto& v : subviews()) {
        if (!std::dynamic_pointer_cast<ui::ImageView>(v)) continue;
        ui::Rect f = v->frame();
        // A side smaller than the page is centred, and a larger side starts at 0 so scrolling
        // reaches all of it. Example: a 300-wide picture on a 375 page gets x 37.5.
        f.origin.x = f.width() < b.width ? (b.width - f.width()) / 2 : 0;
        f.origin.y = f.height() < b.height ? (b.height - f.height()) / 2 : 0;
        v->setFrame(f);
    }
}

ui::Rect CameraRollScrollView::subZoomRectForScrollView(float scale, ui::Point center) const {
    return zoomRectForScale(frame().size, scale, center);
}

void CameraRollScrollView::handleDubleTapForm(ui::Point locationInImage) {
    if (in_MediaVideo) return;
    const auto image = imageView();
    if (!image) return;
    // At or below minimum zoom, the view zooms in to the maximum scale around the tap; otherwise
    // it zooms out to the image view's whole bounds.
    if (zoomScale() <= minimumZoomScale()) {
        zoomToRect(subZoomRectForScrollView(static_cast<float>(maximumZoomScale()), locationInImage), true);
    } else {
        const ui::Size s = image->bounds().size;
        zoomToRect({0, 0, s.width, s.height}, true);
    }
}

}  // namespace screens
