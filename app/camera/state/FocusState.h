#pragma once

#include <memory>

#include "platform/core/geometry.h"
#include "platform/ui/view.h"

namespace camera {

struct FocusState {
    bool b_AutoFocusModeFlg = false;
    bool b_FocusAnimeAlphaFlg = false;
    core::Point p_SaveFocusPoint;
    bool b_AdjustingFocusNotificationFlg = false;
    std::shared_ptr<ui::View> uiFocusView;
};

}  // namespace camera
