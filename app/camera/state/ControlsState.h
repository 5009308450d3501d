/*
 * Holds the camera screen's control views, the image names of the current skin, and the frames
 * some controls are laid back into. It is plain data with no behaviour: other parts of the screen
 * create the views, store them here, and read them back by member. The zoom slider is shared with
 * the zoom code, which writes it from pinches and from the ramp timer and then reads it back as
 * the device's zoom factor.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/core/geometry.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/view.h"

namespace camera {

// Image names of the controls for the current skin.
struct SkinImages {
    // Icon image names in On and Off pairs let a control show its state by swapping one name for
    // the other.
    std::string skinImgIconFlashOn;
    std::string skinImgIconFlashOff;
    std::string skinImgIconSelfTimerNo;
    std::string skinImgIconSelfTimer03;
    std::string skinImgIconSelfTimer10;
    std::string skinImgShutterVideoOn;
    std::string skinImgShutterVideoOff;
    std::string skinImgShutterPhoto;
    std::string skinImgShutterPhotoSelf;
    std::string skinImgIconAeLockOff;
    std::string skinImgIconAeLockOn;
    std::string skinImgIconPosiChange;
    std::string skinImgIconCamera;
    std::string skinImgIconSetting;
    std::string skinImgIconManualOff;
    std::string skinImgIconManualOn;
    std::string skinImgIconManualAeOff;
    std::string skinImgIconManualAeOn;
    std::string skinImgIconManualWbOff;
    std::string skinImgIconManualWbOn;
    std::string skinImgIconManualAfOff;
    std::string skinImgIconManualAfOn;
    std::string skinImgIconManualLockOff;
    std::string skinImgIconManualLockOn;
    std::string skinImgIconManualPosi;
    std::string skinImgIconManualPosiUp;
    std::string skinImgIconManualCenter;
};

// The on-screen controls; each view's identifier is its member name.
struct ControlsState {
    // Replaced as a whole when the skin changes.
    SkinImages skin;
    // Height in points of the operation area; 80 until set otherwise.
    int i_OperationView_height = 80;

    std::shared_ptr<ui::ImageView> uiBaseView;
    std::shared_ptr<ui::View> uiTopMaskView;
    std::shared_ptr<ui::View> uiButtomMaskView;
    std::shared_ptr<ui::ImageView> uiZoomBack;
    // Its value is the zoom factor: actSliderZoom reads it, while pinchZoom and timerZoom write
    // it.
    std::shared_ptr<ui::Slider> uiSliderZoom;
    std::shared_ptr<ui::Button> uiButtonZoomMinus;
    std::shared_ptr<ui::Button> uiButtonZoomPlus;
    std::shared_ptr<ui::View> uiExposureBase;
    std::shared_ptr<ui::ImageView> uiExposureBack;
    std::shared_ptr<ui::Slider> uiSliderExposureBias;
    std::shared_ptr<ui::Button> uiButtonResolution;
    std::shared_ptr<ui::Label> uiLabelResolution1;
    std::shared_ptr<ui::Button> uiButtonFlash;
    std::shared_ptr<ui::Button> uiButtonChange;
    std::shared_ptr<ui::Button> uiButtonSelfTimer;
    std::shared_ptr<ui::Button> uiButtonSetting;
    std::shared_ptr<ui::Label> uiLabelRecTime;
    std::shared_ptr<ui::Label> uiLabelFreeDisk;
    std::shared_ptr<ui::ImageView> uiOperationViewBack;
    std::shared_ptr<ui::ImageView> uiOperationView;
    std::shared_ptr<ui::View> uiNewImageBaseView;
    std::shared_ptr<ui::ImageView> uiNewImageView;
    std::shared_ptr<ui::Button> uiButtonAeLock;
    std::shared_ptr<ui::Button> uiButtonRec;
    std::shared_ptr<ui::Button> uiButtonPosiChange;

    // Home frames other controls return to.
    core::Rect cFrameZoomBack;
    // Stored alongside cFrameZoomBack so the zoom bar, its buttons and the exposure base can be
    // put back where they were laid out.
    core::Rect cFrameSliderZoom;
    core::Rect cFrameButtonZoomMinus;
    core::Rect cFrameButtonZoomPlus;
    core::Rect cFrameExposureBase;
};

}  // namespace camera
