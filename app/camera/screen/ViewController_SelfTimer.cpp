// Self-timer: the chooser, the countdown on screen and the shot at zero.
#include <string>

#include "app/camera/views/SelfTimerSelectView.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/system/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace camera {

namespace {

// Seconds per countdown step.
constexpr double kTick = 1.0;
// How often a shot that the shutter refused at zero is tried again.
constexpr double kShotRetry = 0.05;
// Side of the square countdown box, and of the label inside it.
constexpr double kCountDownSide = 100;

// Gives 3 for SelfTimer3S and 10 for SelfTimer10S; any other choice keeps the current count. For
// example, a call with SelfTimerOff and current 0 returns 0.
int countDownStart(int selfTimerIdx, int current) {
    switch (selfTimerIdx) {
        case SelfTimer3S: return 3;
        case SelfTimer10S: return 10;
        default: return current;
    }
}

}  // namespace

void ViewController::actBtnSelfTimer() {
    const auto& base = controls.uiBaseView;
    const auto& button = controls.uiButtonSelfTimer;
    if (!base || !button) return;
    auto chooser = std::make_shared<SelfTimerSelectView>(base->bounds());
    chooser->setIdentifier("selftimerSelectView");
    chooser->setBackgroundColor(ui::Color::clear());
    const core::Rect f = button->frame();
    // A zero-size rectangle at the button's bottom-right corner marks where the list opens.
    chooser->in_SelfScrollViewRect = core::Rect{f.origin.x + f.size.width, f.origin.y + f.size.height, 0, 0};
    chooser->delegate.selftimerSelect = [weak = weakSelf()](SelfTimerSelectView& from, int selfIdx) {
        if (auto self = weak.lock()) self->selftimerSelect(from, selfIdx);
    };
    chooser->outInitProc();
    presentation.selftimerSelectView = chooser;
    view()->addSubview(chooser);
}

// Stores the choice and updates the icon; no countdown starts here.
void ViewController::selftimerSelect(ui::View& chooser, int selfIdx) {
    chooser.removeFromSuperview();
    selfTimer.i_SelfTimerIdx = selfIdx;
    SettingFile::setSettingSelfTimer(selfIdx);
    subSelfTimerChange();
}

void ViewController::subSelfTimerChange() {
    if (!controls.uiButtonSelfTimer) return;
    const auto& skin = controls.skin;
    // SelfTimerOff and SelfTimer3S have their own icons; any other index shows the 10-second icon.
    const std::string& name = selfTimer.i_SelfTimerIdx == SelfTimerOff  ? skin.skinImgIconSelfTimerNo
                              : selfTimer.i_SelfTimerIdx == SelfTimer3S ? skin.skinImgIconSelfTimer03
                                                                        : skin.skinImgIconSelfTimer10;
    controls.uiButtonSelfTimer->setBackgroundImage(ui::imageNamed(name));
}

void ViewController::subSelfTimerStart() {
    // Any pending retry of a shot is stopped, so that a new countdown does not also fire a retry
    // left over from the last one.
    selfTimer.selfTimerShotRetry.invalidate();
    selfTimer.i_SelfTimerCntDown = countDownStart(selfTimer.i_SelfTimerIdx, selfTimer.i_SelfTimerCntDown);
    // The repeating timer is created only when none is running, so a second start resets the count
    // without adding a second timer.
    if (!selfTimer.selfTimerTimer.isValid()) {
        selfTimer.selfTimerTimer = services_.loop.scheduleRepeating(kTick, [this] { timerSelfTimer(); });
    }
    if (controls.uiButtonRec) controls.uiButtonRec->setBackgroundImage(ui::imageNamed(controls.skin.skinImgShutterPhotoSelf));
    subSelfTimerDisp(true);
    // The countdown box is built only once; later starts only reset the count, and the label shows
    // the new count from the next tick on.
    if (selfTimer.uiSelfTimerCntDownBase || !controls.uiBaseView) return;

    const core::Rect baseFrame = controls.uiBaseView->frame();
    // The box sits against the right edge, 1/1.75 of the way down. For example, a 390 × 844 base
    // puts it at x 290 and y about 482.3.
    core::Rect frame{baseFrame.size.width - kCountDownSide, baseFrame.size.height / 1.75, kCountDownSide, kCountDownSide};
    if (setup.Safe_Area) frame = setup.Safe_Area->safeAreaSetTop(frame, view()->frame());
    auto container = std::make_shared<ui::View>(frame);
    container->setIdentifier("uiSelfTimerCntDownBase");
    container->setBackgroundColor(ui::Color::clear());
    view()->addSubview(container);
    auto label = std::make_shared<ui::Label>(core::Rect{0, 0, kCountDownSide, kCountDownSide});
    label->setIdentifier("uiLabelSelfTimerCntDown");
    label->setText(std::to_string(selfTimer.i_SelfTimerCntDown));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font{"HelveticaNeue-Bold", 80});
    container->addSubview(label);
    selfTimer.uiSelfTimerCntDownBase = container;
    selfTimer.uiLabelSelfTimerCntDown = label;
    // Turns the new box to the device's current orientation along with the other rotated controls.
    subSetPartsOrient();
}

// Sets the count to 0, stops both timers, restores the shutter image, re-enables the controls and
// removes the box and label.
void ViewController::subSelfTimerCancel() {
    selfTimer.i_SelfTimerCntDown = 0;
    if (selfTimer.selfTimerTimer.isValid()) selfTimer.selfTimerTimer.invalidate();
    selfTimer.selfTimerShotRetry.invalidate();
    if (controls.uiButtonRec) controls.uiButtonRec->setBackgroundImage(ui::imageNamed(controls.skin.skinImgShutterPhoto));
    subSelfTimerDisp(false);
    if (selfTimer.uiSelfTimerCntDownBase) {
        selfTimer.uiSelfTimerCntDownBase->removeFromSuperview();
        selfTimer.uiSelfTimerCntDownBase.reset();
        selfTimer.uiLabelSelfTimerCntDown.reset();
    }
}

void ViewController::subSelfTimerDisp(bool running) {
    // While a countdown runs, these five buttons and the resolution label are disabled.
    for (const auto& button : {controls.uiButtonChange, controls.uiButtonSetting, controls.uiButtonResolution,
                               controls.uiButtonSelfTimer, controls.uiButtonPosiChange}) {
        if (button) button->setEnabled(!running);
    }
    if (controls.uiLabelResolution1) controls.uiLabelResolution1->setEnabled(!running);
}

void ViewController::timerSelfTimer() {
    // Starting from 3, the ticks show 2 and then 1, and the third tick reaches 0 and shoots, three
    // seconds after the start.
    --selfTimer.i_SelfTimerCntDown;
    if (selfTimer.i_SelfTimerCntDown <= 0) {
        // Cancel runs before the shot, so the box is gone and the controls are enabled again when
        // actBtnRec runs.
        subSelfTimerCancel();
        subSelfTimerShot();
        return;
    }
    if (selfTimer.uiLabelSelfTimerCntDown) selfTimer.uiLabelSelfTimerCntDown->setText(std::to_string(selfTimer.i_SelfTimerCntDown));
}

// The shot at zero. A shutter still busy with the last photo, or without a frame yet, takes it as
// soon as it can instead of dropping it; a photo left over from a failed save is offered first.
void ViewController::subSelfTimerShot() {
    // Leaving photo mode, or the application not being active, drops the shot and any retry.
    if (setup.i_NowCameraPosi != CameraPosiPhoto || subGetAplicationState() != sys::ApplicationState::Active) {
        selfTimer.selfTimerShotRetry.invalidate();
        return;
    }
    actBtnRec();
    // A set click flag means actBtnRec took the shot, so nothing is left to retry.
    if (shutter.b_ShutterClickFlg) {
        selfTimer.selfTimerShotRetry.invalidate();
        return;
    }
    // When the shutter is free but a temporary photo file is present, the recovery prompt is shown
    // instead of retrying.
    if (!shutter.b_ShutterNextNGFlg && common::subFileCheck(common::subPhotoTempFile())) {
        selfTimer.selfTimerShotRetry.invalidate();
        subPhotoRecovery();
        return;
    }
    // Otherwise the shot is tried again every 0.05 s; the retry is created once, and each later
    // call reuses it.
    if (!selfTimer.selfTimerShotRetry.isValid()) {
        selfTimer.selfTimerShotRetry = services_.loop.scheduleRepeating(kShotRetry, [this] { subSelfTimerShot(); });
    }
}

}  // namespace camera
