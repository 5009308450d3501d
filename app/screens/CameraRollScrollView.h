#pragma once

#include <memory>

#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"

namespace screens {

// One page of the library browser: a picture that zooms (pinch, double tap) inside its own
// scroll view, kept centred while it is smaller than the page.
class CameraRollScrollView : public ui::ScrollView {
public:
    explicit CameraRollScrollView(ui::Rect frame = {});
    std::string className() const override { return "CameraRollScrollView"; }

    // The page shows a movie: no zoom, and double taps do nothing.
    bool in_MediaVideo = false;

    // The first image-view subview: the zoom target.
    std::shared_ptr<ui::ImageView> imageView() const;
    // Centres every image view smaller than the page.
    void subLayout();
    void outSetLayout() { subLayout(); }
    ui::Rect subZoomRectForScrollView(float scale, ui::Point center) const;
    void handleDubleTapForm(ui::Point locationInImage);

    ui::TapGestureRecognizer& doubleTapRecognizer() { return *doubleTap_; }

private:
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
};

}  // namespace screens
