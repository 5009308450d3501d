#pragma once

#include <array>
#include <memory>

#include "app/camera/rules/LensDevice.h"
#include "app/camera/rules/LensRowLayout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace camera {

struct LensState {
    int i_LensDeviceType = LensDeviceNone;
    // The automatic style is in use for this run: the stored preference unless this model and
    // system force the fixed style.
    bool b_LensAutoFlg = false;
    float f_WideAngleVfov = 0;

    // The row above the zoom bar (the fixed row uses buttons and labels 1 to 3). Each label lies
    // over its button and carries the text; identifiers uiButtonLens1 to uiButtonLens4 and
    // uiLabelLens1 to uiLabelLens4.
    std::shared_ptr<ui::View> uiLensChangeView;
    std::shared_ptr<ui::View> uiLensChangeViewImage;
    std::array<std::shared_ptr<ui::Button>, 4> uiButtonLens;
    std::array<std::shared_ptr<ui::Label>, 4> uiLabelLens;
    // The last laid-out frames (cFrameLensChangeView, cFrameButtonLens1 to 4); every visibility
    // pass starts from them.
    LensRowFrames cFrameLensRow;
};

}  // namespace camera
