/*
 * Holds the manual exposure, white-balance and focus panel: its buttons, sliders and centre marks,
 * which setting is selected, and the values being applied.
 */
#pragma once

#include <memory>

#include "platform/capture/types.h"
#include "platform/core/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/view.h"

namespace camera {

// The manual exposure, white-balance and focus panel.
struct ManualState {
    std::shared_ptr<ui::Button> uiButtonManual;
    // Null while the panel is closed.
    std::shared_ptr<ui::View> uiManualBase;
    std::shared_ptr<ui::Button> uiButtonManualAe;
    std::shared_ptr<ui::Button> uiButtonManualWb;
    std::shared_ptr<ui::Button> uiButtonManualAf;
    std::shared_ptr<ui::Slider> uiSliderManualAe;
    std::shared_ptr<ui::Slider> uiSliderManualWb;
    std::shared_ptr<ui::Slider> uiSliderManualAf;
    std::shared_ptr<ui::ImageView> uiManualCenterAe;
    std::shared_ptr<ui::ImageView> uiManualCenterWb;
    std::shared_ptr<ui::ImageView> uiManualCenterAf;
    std::shared_ptr<ui::Button> uiButtonManualLock;

    // The panel's selected setting.
    int i_ManualSelect = 0;  // 0 none, 1 AE, 2 WB, 3 AF
    bool b_ManualAeFlg = false;
    bool b_ManualWbFlg = false;
    bool b_ManualAfFlg = false;
    // The white-balance gains held for the manual setting.
    capture::WhiteBalanceGains c_WbGains;
    float c_FocusLensPosition = 0;
    // Timer for the panel's repeated work.
    core::Timer manualTimer;
};

}  // namespace camera
