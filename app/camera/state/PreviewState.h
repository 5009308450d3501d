#pragma once

#include <memory>

#include "app/camera/views/PreviewView.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

namespace camera {

// The live picture, its container and the covers over it.
struct PreviewState {
    // The preview drawn from the session's frames; null until the first start.
    std::shared_ptr<PreviewView> videoPreviewLayer;
    std::shared_ptr<ui::View> uiMovieView;
    std::shared_ptr<ui::View> uiMovieChangeView;
    std::shared_ptr<ui::View> uiSleepBlackView;
    std::shared_ptr<ui::ImageView> uiGridView;
    core::DelayedTask returnCameraDisplayTask;
};

}  // namespace camera
