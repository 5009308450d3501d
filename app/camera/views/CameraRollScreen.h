#pragma once

#include <memory>

#include "platform/ui/view_controller.h"

namespace ui {
class Button;
}

namespace camera {

// What the camera screen knows of the library browser it presents: its input before the
// presentation and its result when the camera screen is in front again.
class CameraRollScreen : public ui::ViewController {
public:
    // Whether the browser may ask for a review (the remote switch "rc_HD_ReviewSwich").
    bool in_ReviewSwichFlg = false;
    // The browser played a movie.
    bool out_VideoPlayFlg = false;
};

// Placeholder for the library browser until that screen exists: a black screen with a close
// button that dismisses it, so the camera screen's opening and return can run.
class CameraRollPlaceholderController : public CameraRollScreen {
public:
    void viewDidLoad() override;
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

private:
    std::shared_ptr<ui::Button> closeButton_;
};

}  // namespace camera
