#pragma once

#include "platform/ui/view_controller.h"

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

}  // namespace camera
