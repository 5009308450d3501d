#pragma once

#include <memory>
#include <optional>

#include "platform/capture/device.h"
#include "platform/core/geometry.h"
#include "platform/core/run_loop.h"
#include "platform/sensors/motion_manager.h"
#include "platform/sensors/motion_types.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

namespace camera {

// Automatic focus, the tap lock, the focus square and the motion that releases the lock.
struct FocusState {
    bool b_AutoFocusModeFlg = false;
    bool b_InitAutoFocusFlg = false;
    bool b_AutoFocusProcFlg = false;
    bool b_AdjustingFocusNotificationFlg = false;
    // The device whose "adjustingFocus" the screen observes.
    std::weak_ptr<capture::Device> observedFocusDevice;
    std::shared_ptr<ui::View> uiFocusView;
    std::shared_ptr<ui::Button> uiFocusMark;
    core::Point p_SaveFocusPoint;
    bool b_FocusAnimeFlg = false;
    bool b_FocusAnimeAlphaFlg = false;
    core::Timer focusTimer;

    std::unique_ptr<sensors::MotionManager> cmManager;
    // Empty until device motion has delivered an attitude.
    std::optional<sensors::Attitude> c_ReferenceAttitude1;
    std::optional<sensors::Attitude> c_CurrentAttitude;
};

}  // namespace camera
