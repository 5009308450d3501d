// Manual exposure, white-balance and focus panel.
#include <cmath>
#include <vector>

#include "app/camera/screen/ViewController.h"
#include "app/camera/rules/ManualPanelGeometry.h"
#include "app/camera/rules/ManualWhiteBalance.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"

namespace camera {

namespace {
// The manual timer fires every 0.05 s, which is 20 times a second, to mirror the device's white
// balance and lens position.
constexpr double kManualTick = 0.05;
// The exposure-bias slider runs symmetrically from -2.4 to +2.4, with 0 in the middle as automatic
// exposure.
constexpr float kManualAeRange = 2.4f;
// White balance is set in kelvin between these bounds. The timer moves the slider only for
// readings strictly inside them.
constexpr float kManualWbMinKelvin = 2000;
constexpr float kManualWbMaxKelvin = 8000;

void setPicture(const std::shared_ptr<ui::Button>& b, const std::string& name) {
    // A null button is skipped, so this is safe to call on panel buttons after the panel has gone.
    if (b) b->setBackgroundImage(ui::imageNamed(name));
}

// Asks the device for its locked or its continuous mode of one kind (skipped when unsupported or
// when the configuration lock is refused); answers whether that mode is locked afterwards.
template <typename Mode>
bool requestLockedMode(capture::Device& device, bool lock, Mode continuous, bool (capture::Device::*supported)(Mode) const,
                       bool (capture::Device::*set)(Mode), Mode (capture::Device::*current)() const) {
    // Example: exposure with lock false asks for ContinuousAutoExposure, and with lock true it
    // asks for Locked. An unsupported mode is not set, but the configuration is still locked and
    // unlocked.
    const Mode mode = lock ? Mode::Locked : continuous;
    if (device.lockForConfiguration()) {
        if ((device.*supported)(mode)) (device.*set)(mode);
        device.unlockForConfiguration();
    }
    // The result is the device's actual mode, so a refused lock or an unsupported mode reports
    // whatever mode the device already had.
    return (device.*current)() == Mode::Locked;
}

void placeMark(const std::shared_ptr<ui::ImageView>& mark, const std::shared_ptr<ui::Slider>& slider, double value) {
    if (!mark || !slider) return;
    const core::Rect f = mark->frame();
    // Only the x position is computed, from the value's place between the slider's minimum and
    // maximum. The mark keeps its y and size.
    const double x = manualMarkX(slider->frame(), slider->minimumValue(), slider->maximumValue(), value, f.width());
    mark->setFrame(core::Rect(x, f.minY(), f.width(), f.height()));
}
}  // namespace

void ViewController::subManualButtonCreate(const core::Rect& frame) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setIdentifier("uiButtonManual");
    button->setAlpha(0.8);
    button->setBackgroundImage(ui::imageNamed(controls.skin.skinImgIconManualOff));
    // Each tap toggles the panel through actBtnManual. The button picture switches between the on
    // and off skins.
    button->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnManual(); });
    view()->addSubview(button);
    manual.uiButtonManual = std::move(button);
}

void ViewController::actBtnManual() {
    // Without a preview layer the button does nothing, and the picture does not change.
    if (!preview.videoPreviewLayer) return;
    if (manual.uiManualBase) {
        setPicture(manual.uiButtonManual, controls.skin.skinImgIconManualOff);
        subManualRemove();
    } else {
        setPicture(manual.uiButtonManual, controls.skin.skinImgIconManualOn);
        subManualCreate();
    }
}

void ViewController::subManualCreate() {
    // These resets run on every call, even when a panel already exists. Automatic exposure lock is
    // switched off and its button hidden, and the zoom and lens rows are lifted.
    exposure.b_AeLock = false;
    subExposureModeSet(false);
    if (controls.uiButtonAeLock) controls.uiButtonAeLock->setHidden(true);
    subManualEtcFrameChange(true);
    manual.i_ManualSelect = 0;
    manual.b_ManualAeFlg = false;
    manual.b_ManualWbFlg = false;
    manual.b_ManualAfFlg = false;
    // The panel is built only once. A second call, or missing base or operation views, stops here
    // after the resets above.
    if (manual.uiManualBase || !controls.uiBaseView || !controls.uiOperationViewBack) return;

    const auto& skin = controls.skin;
    // The panel is sized from the base view's width, placed by the top of the operation bar, and
    // varies on the pad idiom.
    const core::Rect frame = manualPanelFrame(controls.uiBaseView->frame().width(),
                                              controls.uiOperationViewBack->frame().minY(),
                                              services_.deviceProfile.idiom == sys::Idiom::Pad);
    const ManualPanelGeometry g = manualPanelGeometry(frame.width());
    auto base = std::make_shared<ui::View>(frame);
    base->setIdentifier("uiManualBase");
    base->setBackgroundColor(ui::Color::black());
    base->setAlpha(0.7);

    // Each section button starts fully transparent and calls its member action on tap. The opening
    // animation takes it to 0.4, and its completion takes it to 1.0.
    auto section = [&](const char* id, const core::Rect& f, const std::string& picture, void (ViewController::*action)()) {
        auto b = std::make_shared<ui::Button>(f);
        b->setIdentifier(id);
        b->setBackgroundImage(ui::imageNamed(picture));
        b->setAlpha(0);
        b->addAction(ui::ControlEvent::TouchUpInside, [this, action](ui::Control&) { (this->*action)(); });
        base->addSubview(b);
        return b;
    };
    manual.uiButtonManualAe = section("uiButtonManualAe", g.buttonAe, skin.skinImgIconManualAeOff, &ViewController::actBtnManualAe);
    manual.uiButtonManualWb = section("uiButtonManualWb", g.buttonWb, skin.skinImgIconManualWbOff, &ViewController::actBtnManualWb);
    manual.uiButtonManualAf = section("uiButtonManualAf", g.buttonAf, skin.skinImgIconManualAfOff, &ViewController::actBtnManualAf);
    const auto& device = capture.captureDevice;
    // The focus section can be tapped only when the device supports a locked focus mode.
    manual.uiButtonManualAf->setEnabled(device && device->isFocusModeSupported(capture::FocusMode::Locked));

    // All three centre marks share one frame and stay hidden until their section is selected.
    // placeMark then moves them along the slider.
    auto mark = [&](const char* id) {
        auto m = std::make_shared<ui::ImageView>(g.centerMark, ui::imageNamed(skin.skinImgIconManualCenter));
        m->setIdentifier(id);
        m->setBackgroundColor(ui::Color::clear());
        m->setUserInteractionEnabled(false);
        m->setHidden(true);
        base->addSubview(m);
        return m;
    };
    manual.uiManualCenterAe = mark("uiManualCenterAe");
    manual.uiManualCenterWb = mark("uiManualCenterWb");
    manual.uiManualCenterAf = mark("uiManualCenterAf");

    // All three sliders share one frame, and subManualSelectDisp keeps at most one of them
    // visible. Each value change calls its member action continuously while dragging.
    auto slider = [&](const char* id, double minimum, double maximum, double value, void (ViewController::*action)()) {
        auto s = std::make_shared<ui::Slider>(g.slider);
        s->setIdentifier(id);
        s->setMinimumValue(minimum);
        s->setMaximumValue(maximum);
        s->setValue(value);
        s->setContinuous(true);
        s->setThumbImage(ui::imageNamed(skin.skinImgIconManualPosi));
        s->setHidden(true);
        s->addAction(ui::ControlEvent::ValueChanged, [this, action](ui::Control&) { (this->*action)(); });
        base->addSubview(s);
        return s;
    };
    manual.uiSliderManualAe = slider("uiSliderManualAe", -kManualAeRange, kManualAeRange, 0, &ViewController::actSliderManualAe);
    manual.uiSliderManualWb = slider("uiSliderManualWb", kManualWbMinKelvin, kManualWbMaxKelvin, kManualWbMinKelvin,
                                     &ViewController::actSliderManualWb);
    // Exposure starts at 0 bias, white balance at the minimum kelvin until the timer's first
    // usable reading, and focus at the current lens position (0 without a device).
    manual.uiSliderManualAf =
        slider("uiSliderManualAf", 0, 1, device ? device->lensPosition() : 0, &ViewController::actSliderManualAf);

    manual.uiButtonManualLock = std::make_shared<ui::Button>(g.lock);
    manual.uiButtonManualLock->setIdentifier("uiButtonManualLock");
    manual.uiButtonManualLock->setBackgroundImage(ui::imageNamed(skin.skinImgIconManualLockOff));
    manual.uiButtonManualLock->setHidden(true);
    manual.uiButtonManualLock->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnManualLock(); });
    base->addSubview(manual.uiButtonManualLock);

    view()->addSubview(base);
    manual.uiManualBase = base;

    // Opens upwards from the operation bar.
    base->setFrame(core::Rect(frame.minX(), frame.maxY(), frame.width(), 0));
    // The section buttons are captured by value, so the animation keeps them alive even if the
    // panel is removed while it runs.
    const std::vector<std::shared_ptr<ui::Button>> sections = {manual.uiButtonManualAe, manual.uiButtonManualWb,
                                                                manual.uiButtonManualAf};
    ui::animate(
        0.15,
        [base, frame, sections] {
            base->setFrame(frame);
            for (const auto& b : sections) b->setAlpha(0.4);
        },
        [sections](bool) {
            for (const auto& b : sections) b->setAlpha(1.0);
        });
    // The timer captures this. subManualRemove invalidates it, and it must be stopped before the
    // panel's views go away.
    manual.manualTimer = services_.loop.scheduleRepeating(kManualTick, [this] { timerManual(); });
}

void ViewController::subManualRemove() {
    // Closing resets the bias to 0, shows the AE lock button again, and unlocks exposure and white
    // balance.
    subExposureTargetBias(0);
    if (controls.uiButtonAeLock) controls.uiButtonAeLock->setHidden(false);
    subManualAeLock(false);
    subManualWbLock(false);
    // A tap lock outlives the panel; only automatic focus goes back to continuous.
    if (focus.b_AutoFocusModeFlg) subManualAfLock(false);
    subManualEtcFrameChange(false);
    manual.b_ManualAeFlg = false;
    manual.b_ManualWbFlg = false;
    manual.b_ManualAfFlg = false;
    // The timer is stopped before the panel is dropped, so timerManual stops writing to the panel.
    manual.manualTimer.invalidate();

    // The member is cleared at once, so actBtnManual and subManualClose see the panel as closed.
    // The animation closure keeps the old view alive until it is removed.
    auto base = std::exchange(manual.uiManualBase, nullptr);
    if (!base) return;
    // The closing panel is on its own from here: opening again builds a new one.
    const std::vector<std::shared_ptr<ui::View>> parts = base->subviews();
    // Every part fades to 0.2 at once, then to 0 over 0.1 s while the panel collapses to its
    // bottom edge. After that it leaves the view tree.
    for (const auto& v : parts) v->setAlpha(0.2);
    const core::Rect f = base->frame();
    ui::animate(
        0.1,
        [base, f, parts] {
            base->setFrame(core::Rect(f.minX(), f.maxY(), f.width(), 0));
            for (const auto& v : parts) v->setAlpha(0);
        },
        [base](bool) { base->removeFromSuperview(); });
}

void ViewController::subManualClose() {
    // When no panel is open, the manual button picture is left alone.
    if (!manual.uiManualBase) return;
    setPicture(manual.uiButtonManual, controls.skin.skinImgIconManualOff);
    subManualRemove();
}

void ViewController::subManualSelect(int section) {
    // Selecting the section that is already selected does nothing, so the picture and visibility
    // refresh is skipped.
    if (manual.i_ManualSelect == section) return;
    manual.i_ManualSelect = section;
    subManualSelectDisp();
    subManualLockDisp();
}

// Sections are numbered 1 for exposure, 2 for white balance and 3 for focus. Every switch in this
// file relies on that numbering, and 0 means none selected.
void ViewController::actBtnManualAe() { subManualSelect(1); }
void ViewController::actBtnManualWb() { subManualSelect(2); }
void ViewController::actBtnManualAf() { subManualSelect(3); }

void ViewController::subManualSelectDisp() {
    const auto& skin = controls.skin;
    // All sections are first set to off and hidden, and then only the selected one is shown. The
    // lock button appears as soon as any section has been chosen.
    setPicture(manual.uiButtonManualAe, skin.skinImgIconManualAeOff);
    setPicture(manual.uiButtonManualWb, skin.skinImgIconManualWbOff);
    setPicture(manual.uiButtonManualAf, skin.skinImgIconManualAfOff);
    for (const auto& s : {manual.uiSliderManualAe, manual.uiSliderManualWb, manual.uiSliderManualAf})
        if (s) s->setHidden(true);
    for (const auto& m : {manual.uiManualCenterAe, manual.uiManualCenterWb, manual.uiManualCenterAf})
        if (m) m->setHidden(true);
    if (manual.uiButtonManualLock) manual.uiButtonManualLock->setHidden(false);

    auto show = [](const std::shared_ptr<ui::Slider>& s, const std::shared_ptr<ui::ImageView>& m) {
        if (s) s->setHidden(false);
        if (m) m->setHidden(false);
    };
    switch (manual.i_ManualSelect) {
        case 1:
            setPicture(manual.uiButtonManualAe, skin.skinImgIconManualAeOn);
            show(manual.uiSliderManualAe, manual.uiManualCenterAe);
            // The automatic exposure is the middle of the symmetric range.
            placeMark(manual.uiManualCenterAe, manual.uiSliderManualAe, 0);
            break;
        case 2:
            setPicture(manual.uiButtonManualWb, skin.skinImgIconManualWbOn);
            // The white-balance and focus marks are not placed here, because subManualTimer moves
            // them on its next tick.
            show(manual.uiSliderManualWb, manual.uiManualCenterWb);
            break;
        case 3:
            setPicture(manual.uiButtonManualAf, skin.skinImgIconManualAfOn);
            show(manual.uiSliderManualAf, manual.uiManualCenterAf);
            break;
        default: break;
    }
}

// The result points into the manual state for the selected section, or is nullptr when nothing is
// selected.
bool* ViewController::subManualSelectedFlag() {
    switch (manual.i_ManualSelect) {
        case 1: return &manual.b_ManualAeFlg;
        case 2: return &manual.b_ManualWbFlg;
        case 3: return &manual.b_ManualAfFlg;
        default: return nullptr;
    }
}

void ViewController::subManualLockDisp() {
    const bool* flag = subManualSelectedFlag();
    // The lock picture is on only when a section is selected and that section is locked.
    const bool locked = flag && *flag;
    setPicture(manual.uiButtonManualLock,
               locked ? controls.skin.skinImgIconManualLockOn : controls.skin.skinImgIconManualLockOff);
}

// A locked section shows the raised thumb picture, and the lock button picture is refreshed with
// it.
void ViewController::subManualThumbDisp(const std::shared_ptr<ui::Slider>& slider, bool locked) {
    if (slider)
        slider->setThumbImage(
            ui::imageNamed(locked ? controls.skin.skinImgIconManualPosiUp : controls.skin.skinImgIconManualPosi));
    subManualLockDisp();
}

void ViewController::actBtnManualLock() { subManualLockOrUnLock(); }

void ViewController::subManualLockOrUnLock() {
    switch (manual.i_ManualSelect) {
        case 1:
            if (manual.b_ManualAeFlg) {
                // Unlocking exposure also moves the slider back to 0 and resets the bias, so the
                // panel and the device agree on automatic exposure.
                manual.b_ManualAeFlg = subManualAeLock(false);
                if (manual.uiSliderManualAe) manual.uiSliderManualAe->setValue(0);
                subExposureTargetBias(0);
            } else {
                manual.b_ManualAeFlg = subManualAeLock(true);
            }
            subManualThumbDisp(manual.uiSliderManualAe, manual.b_ManualAeFlg);
            break;
        case 2:
            // For white balance and focus the flag is toggled, and the stored value is what the
            // device reports rather than what was asked.
            manual.b_ManualWbFlg = subManualWbLock(!manual.b_ManualWbFlg);
            subManualThumbDisp(manual.uiSliderManualWb, manual.b_ManualWbFlg);
            break;
        case 3:
            manual.b_ManualAfFlg = subManualAfLock(!manual.b_ManualAfFlg);
            subManualThumbDisp(manual.uiSliderManualAf, manual.b_ManualAfFlg);
            break;
        default: break;
    }
}

void ViewController::actSliderManualAe() {
    if (!manual.uiSliderManualAe) return;
    // The first drag locks exposure before the bias is applied. The flag records whether the lock
    // actually took.
    if (!manual.b_ManualAeFlg) manual.b_ManualAeFlg = subManualAeLock(true);
    subExposureTargetBias(static_cast<float>(manual.uiSliderManualAe->value()));
    subManualThumbDisp(manual.uiSliderManualAe, manual.b_ManualAeFlg);
}

void ViewController::actSliderManualWb() {
    if (!manual.uiSliderManualWb) return;
    subManualWhiteBalance(static_cast<float>(manual.uiSliderManualWb->value()));
    // Locked at the new gains, or at the old ones when the device would not take them.
    manual.b_ManualWbFlg = subManualWbLock(true);
    subManualThumbDisp(manual.uiSliderManualWb, manual.b_ManualWbFlg);
}

void ViewController::actSliderManualAf() {
    if (!manual.uiSliderManualAf) return;
    // The lens position is set first, then focus is locked there.
    subManualFocusLensPosition(static_cast<float>(manual.uiSliderManualAf->value()));
    manual.b_ManualAfFlg = subManualAfLock(true);
    subManualThumbDisp(manual.uiSliderManualAf, manual.b_ManualAfFlg);
}

// With no device the answer is false, which leaves the section shown as unlocked.
bool ViewController::subManualAeLock(bool lock) {
    const auto& device = capture.captureDevice;
    return device && requestLockedMode(*device, lock, capture::ExposureMode::ContinuousAutoExposure,
                                       &capture::Device::isExposureModeSupported, &capture::Device::setExposureMode,
                                       &capture::Device::exposureMode);
}

bool ViewController::subManualWbLock(bool lock) {
    const auto& device = capture.captureDevice;
    return device && requestLockedMode(*device, lock, capture::WhiteBalanceMode::ContinuousAutoWhiteBalance,
                                       &capture::Device::isWhiteBalanceModeSupported,
                                       &capture::Device::setWhiteBalanceMode, &capture::Device::whiteBalanceMode);
}

bool ViewController::subManualAfLock(bool lock) {
    const auto& device = capture.captureDevice;
    return device && requestLockedMode(*device, lock, capture::FocusMode::ContinuousAutoFocus,
                                       &capture::Device::isFocusModeSupported, &capture::Device::setFocusMode,
                                       &capture::Device::focusMode);
}

void ViewController::subManualWhiteBalance(float kelvin) {
    const auto& device = capture.captureDevice;
    if (!device) return;
    // New gains are derived from the requested kelvin and the last reading kept in c_WbGains.
    // Without gains, or when the configuration lock is refused, nothing changes.
    const auto gains = manualWhiteBalanceGains(*device, manual.c_WbGains, kelvin);
    if (!gains || !device->lockForConfiguration()) return;
    if (device->isLockingWhiteBalanceWithCustomDeviceGainsSupported()) device->setWhiteBalanceModeLocked(*gains);
    device->unlockForConfiguration();
}

void ViewController::subManualFocusLensPosition(float position) {
    const auto& device = capture.captureDevice;
    // Non-finite positions are rejected. Others are clamped, so a value of 1.3 is sent as 1.0 and
    // -0.2 as 0.
    if (!device || !std::isfinite(position) || !device->lockForConfiguration()) return;
    if (device->isLockingFocusWithCustomLensPositionSupported())
        device->setFocusModeLocked(std::clamp(position, 0.0f, 1.0f));
    device->unlockForConfiguration();
}

void ViewController::timerManual() { subManualTimer(); }

void ViewController::subManualTimer() {
    const auto& device = capture.captureDevice;
    if (!device) return;
    // The sliders follow the device only while their section is unlocked, so a locked slider keeps
    // the value the user chose.
    if (!manual.b_ManualWbFlg) {
        const capture::WhiteBalanceGains gains = device->deviceWhiteBalanceGains();
        // A reading without a usable gain is not kept: it would turn into NaN temperatures.
        if (!usableWhiteBalanceGains(gains)) return;
        manual.c_WbGains = gains;
        const float kelvin = device->temperatureAndTintValues(gains).temperature;
        // Readings at or beyond the kelvin bounds leave the slider where it was. The mark still
        // follows the slider's value.
        if (manual.uiSliderManualWb && kelvin > kManualWbMinKelvin && kelvin < kManualWbMaxKelvin)
            manual.uiSliderManualWb->setValue(kelvin);
        if (manual.uiSliderManualWb)
            placeMark(manual.uiManualCenterWb, manual.uiSliderManualWb, manual.uiSliderManualWb->value());
    }
    if (!manual.b_ManualAfFlg) {
        manual.c_FocusLensPosition = device->lensPosition();
        // The focus slider and its mark move with the device's current lens position on every tick
        // until focus is locked.
        if (manual.uiSliderManualAf) manual.uiSliderManualAf->setValue(manual.c_FocusLensPosition);
        placeMark(manual.uiManualCenterAf, manual.uiSliderManualAf, manual.c_FocusLensPosition);
    }
}

void ViewController::subManualEtcFrameChange(bool up) {
    // Raising moves everything up by kManualPanelLift, and lowering puts it back at its stored
    // home position.
    const double offset = up ? -kManualPanelLift : 0;
    // Each view and the frame it goes to; the lens row keeps the places and sizes its visibility
    // pass gave it and only moves up or down.
    using Move = std::pair<std::shared_ptr<ui::View>, core::Rect>;
    std::vector<Move> moves;
    auto& c = controls;
    if (c.uiZoomBack) {
        // The zoom row returns to the stored home frames offset by the lift, not to its current
        // frames, so repeated raises do not add up.
        const Move zoomRow[] = {{c.uiZoomBack, c.cFrameZoomBack},
                                {c.uiSliderZoom, c.cFrameSliderZoom},
                                {c.uiButtonZoomMinus, c.cFrameButtonZoomMinus},
                                {c.uiButtonZoomPlus, c.cFrameButtonZoomPlus}};
        for (const auto& [v, home] : zoomRow)
            if (v) moves.emplace_back(v, home.offsetBy(0, offset));
    }
    // Each view keeps its current x and size, and only its y is set to the home y plus the offset.
    auto atHomeY = [&](const std::shared_ptr<ui::View>& v, double homeY) {
        if (!v) return;
        const core::Rect f = v->frame();
        moves.emplace_back(v, core::Rect(f.minX(), homeY + offset, f.width(), f.height()));
    };
    if (lens.uiLensChangeView) {
        atHomeY(lens.uiLensChangeView, lens.cFrameLensRow.row.minY());
        // Each lens button and its label take the y of the stored button frame at the same index.
        for (std::size_t k = 0; k < lens.uiButtonLens.size(); ++k) {
            const double homeY = lens.cFrameLensRow.buttons[k].frame.minY();
            atHomeY(lens.uiButtonLens[k], homeY);
            atHomeY(lens.uiLabelLens[k], homeY);
        }
    }
    // With no zoom or lens views there is nothing to move, and no animation is started.
    if (moves.empty()) return;
    // All the moves run together in one 0.15 s animation. The views are captured by value, so they
    // stay alive until it ends.
    ui::animate(0.15, [moves] {
        for (const auto& [v, frame] : moves) v->setFrame(frame);
    });
}

}  // namespace camera
