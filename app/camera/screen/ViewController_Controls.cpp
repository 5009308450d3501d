// The on-screen controls: the view tree with its fixed frames, the skin pictures, the recording
// lock, the free-storage warning and the camera switch.
#include <cmath>

#include "app/camera/rules/ControlLayout.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"

namespace camera {

namespace {

// Free-space threshold in GiB for the storage warning; the test in subFreeDiskMsgDisp is strictly
// less-than, so a reading of 0.35 shows the label and exactly 0.4 hides it.
constexpr double kFreeDiskWarningGiB = 0.4;

// Builds a view of type T with the frame the layout holds under name, and sets the same name as
// its identifier, so each view's identifier matches its layout key.
template <typename T>
std::shared_ptr<T> make(const ControlLayout& layout, const char* name) {
    auto v = std::make_shared<T>(layout[name]);
    v->setIdentifier(name);
    return v;
}

// Makes the "+" or "-" glyph placed inside a zoom button: white, bold 32, centred, and with
// interaction turned off so the label does not take the touches meant for the button's
// press-and-release actions.
std::shared_ptr<ui::Label> zoomSign(core::Rect frame, const char* text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::bold(32));
    label->setUserInteractionEnabled(false);
    return label;
}

}  // namespace

// Fills controls.skin with fixed file names whatever skin number is stored.
// subSetOpeControllDispatch reads these names, so this must run before it; subSetOpeControll1
// calls it first.
void ViewController::subSkinImageNameSet() {
    // One skin exists; any stored number draws it.
    (void)SettingFile::getSkinNo();
    SkinImages& s = controls.skin;
    s.skinImgIconFlashOn = "MoxeltaFlushOn03.png";
    s.skinImgIconFlashOff = "MoxeltaFlush03.png";
    s.skinImgIconSelfTimerNo = "TarvoSelfOff01.png";
    s.skinImgIconSelfTimer03 = "TarvoSelf302.png";
    s.skinImgIconSelfTimer10 = "TarvoSelf1001.png";
    s.skinImgShutterVideoOn = "MoxeltaShutterOn02.png";
    s.skinImgShutterVideoOff = "TarvoVideoOff01.png";
    s.skinImgShutterPhoto = "MoxeltaPhotoOff02.png";
    s.skinImgShutterPhotoSelf = "MoxeltaShutterSelf01.png";
    s.skinImgIconAeLockOff = "TarvoAeLockOff03.png";
    s.skinImgIconAeLockOn = "TarvoAeLockOn03.png";
    s.skinImgIconPosiChange = "TarvoPosiChange02.png";
    s.skinImgIconCamera = "MoxeltaCameraChange02.png";
    s.skinImgIconSetting = "TarvoSetting04.png";
    s.skinImgIconManualOff = "ManualManuOff03.png";
    s.skinImgIconManualOn = "ManualManuOn03.png";
    s.skinImgIconManualAeOff = "ManualAeOff04.png";
    s.skinImgIconManualAeOn = "ManualAeOn04.png";
    s.skinImgIconManualWbOff = "ManualWbOff04.png";
    s.skinImgIconManualWbOn = "ManualWbOn04.png";
    s.skinImgIconManualAfOff = "ManualAfOff04.png";
    s.skinImgIconManualAfOn = "ManualAfOn04.png";
    s.skinImgIconManualLockOff = "ManualLockOff01.png";
    s.skinImgIconManualLockOn = "ManualLockOn01.png";
    s.skinImgIconManualPosi = "ManualPosi01.png";
    s.skinImgIconManualPosiUp = "ManualPosiUp03.png";
    s.skinImgIconManualCenter = "ManualCenter02.png";
}

void ViewController::subSetOpeControllHight() {
    // 140 on the Pad idiom and 80 on every other idiom.
    controls.i_OperationView_height = services_.deviceProfile.idiom == sys::Idiom::Pad ? 140 : 80;
}

namespace {

// Notched only when Safe_Area holds a value and its check passes; an empty optional counts as not
// notched. Frames come from the root's current bounds size, so calling this before the root has
// its final size gives frames for the smaller or larger size.
ControlLayout layoutFor(const std::shared_ptr<ui::View>& root, const sys::DeviceProfile& profile,
                        const std::optional<safeArea>& area) {
    const bool notched = area && area->safeAreaiPhoneXCheck();
    return controlLayout(root->bounds().size, screenKindFor(profile.idiom == sys::Idiom::Pad, notched));
}

}  // namespace

// Builds the whole control tree in a set order: skin names and bar height, base and preview,
// masks, zoom and exposure controls, then subSetOpeControll2 and subSetOpeControll4, then
// subSetOpeControllDispatch. subSetOpeControll4 copies the frames of the zoom and exposure views
// made here, and the dispatch step needs the buttons from both helpers and the skin names, so this
// order must be kept.
void ViewController::subSetOpeControll1() {
    subSkinImageNameSet();
    subSetOpeControllHight();
    const auto& root = view();
    const ControlLayout layout = layoutFor(root, services_.deviceProfile, setup.Safe_Area);

    // The base starts with interaction off and holds the preview as a subview; the final step of
    // this method turns interaction on once every control is built.
    controls.uiBaseView = make<ui::ImageView>(layout, "uiBaseView");
    controls.uiBaseView->setBackgroundColor(ui::Color::black());
    controls.uiBaseView->setUserInteractionEnabled(false);
    root->addSubview(controls.uiBaseView);

    // Taps on the preview go to tapFocusTap and pinches go to pinchZoom.
    preview.uiMovieView = make<ui::View>(layout, "uiMovieView");
    preview.uiMovieView->setBackgroundColor(ui::Color::black());
    preview.uiMovieView->setUserInteractionEnabled(true);
    preview.uiMovieView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& r) { tapFocusTap(r); }));
    preview.uiMovieView->addGestureRecognizer(
        std::make_shared<ui::PinchGestureRecognizer>([this](ui::GestureRecognizer& r) { pinchZoom(r); }));
    controls.uiBaseView->addSubview(preview.uiMovieView);

    // Both covers take the preview's bounds, so they fill it exactly when added as its subviews.
    // Neither is added here. The sleep cover starts at alpha 0; the change cover stays opaque, and
    // actBtnChange fades it out and removes it.
    const core::Rect coverFrame = preview.uiMovieView->bounds();
    preview.uiMovieChangeView = std::make_shared<ui::View>(coverFrame);
    preview.uiMovieChangeView->setIdentifier("uiMovieChangeView");
    preview.uiMovieChangeView->setBackgroundColor(ui::Color::black());
    preview.uiSleepBlackView = std::make_shared<ui::View>(coverFrame);
    preview.uiSleepBlackView->setIdentifier("uiSleepBlackView");
    preview.uiSleepBlackView->setBackgroundColor(ui::Color::black());
    preview.uiSleepBlackView->setAlpha(0);

    // Both masks are added to the root after the base, so they are drawn above the preview.
    controls.uiTopMaskView = make<ui::View>(layout, "uiTopMaskView");
    root->addSubview(controls.uiTopMaskView);
    controls.uiButtomMaskView = make<ui::View>(layout, "uiButtomMaskView");
    root->addSubview(controls.uiButtomMaskView);

    controls.uiZoomBack = make<ui::ImageView>(layout, "uiZoomBack");
    controls.uiZoomBack->setImage(ui::imageNamed("TarvoZoomBar02.png"));
    controls.uiZoomBack->setAlpha(0.8);
    root->addSubview(controls.uiZoomBack);

    // The slider starts at its own minimum and, being continuous, calls actSliderZoom on every
    // step of a drag. One stretchable image serves both sides of the thumb, so the track looks the
    // same on either side.
    controls.uiSliderZoom = make<ui::Slider>(layout, "uiSliderZoom");
    controls.uiSliderZoom->setValue(controls.uiSliderZoom->minimumValue());
    controls.uiSliderZoom->setContinuous(true);
    controls.uiSliderZoom->setThumbImage(ui::imageNamed("TarvoZoomPoint03.png"));
    const ui::Image zoomTrack = ui::imageNamed("MoxeltaZoomClear01.png").stretchable(4, 0);
    controls.uiSliderZoom->setMinimumTrackImage(zoomTrack);
    controls.uiSliderZoom->setMaximumTrackImage(zoomTrack);
    controls.uiSliderZoom->addAction(ui::ControlEvent::ValueChanged, [this](ui::Control&) { actSliderZoom(); });
    root->addSubview(controls.uiSliderZoom);

    // Press-and-hold zoom: TouchDown starts zooming out, and each way a touch can end (released
    // inside, released outside, cancelled) calls actBtnZoomStop. Dropping any of the three stop
    // actions would leave zooming running when that ending occurs.
    controls.uiButtonZoomMinus = make<ui::Button>(layout, "uiButtonZoomMinus");
    controls.uiButtonZoomMinus->setAlpha(0.8);
    controls.uiButtonZoomMinus->addAction(ui::ControlEvent::TouchDown, [this](ui::Control&) { actBtnZoomMinus(); });
    controls.uiButtonZoomMinus->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnZoomStop(); });
    controls.uiButtonZoomMinus->addAction(ui::ControlEvent::TouchUpOutside, [this](ui::Control&) { actBtnZoomStop(); });
    controls.uiButtonZoomMinus->addAction(ui::ControlEvent::TouchCancel, [this](ui::Control&) { actBtnZoomStop(); });
    // The glyph frame is in the button's own coordinates; only its x offset differs from the plus
    // button.
    controls.uiButtonZoomMinus->addSubview(zoomSign(core::Rect(17, 10, 40, 40), "-"));
    root->addSubview(controls.uiButtonZoomMinus);

    // Mirrors the minus button: TouchDown zooms in, and all three touch endings stop.
    controls.uiButtonZoomPlus = make<ui::Button>(layout, "uiButtonZoomPlus");
    controls.uiButtonZoomPlus->setAlpha(0.8);
    controls.uiButtonZoomPlus->addAction(ui::ControlEvent::TouchDown, [this](ui::Control&) { actBtnZoomPlus(); });
    controls.uiButtonZoomPlus->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnZoomStop(); });
    controls.uiButtonZoomPlus->addAction(ui::ControlEvent::TouchUpOutside, [this](ui::Control&) { actBtnZoomStop(); });
    controls.uiButtonZoomPlus->addAction(ui::ControlEvent::TouchCancel, [this](ui::Control&) { actBtnZoomStop(); });
    controls.uiButtonZoomPlus->addSubview(zoomSign(core::Rect(8, 10, 40, 40), "+"));
    root->addSubview(controls.uiButtonZoomPlus);

    // The exposure base starts hidden. Its back image and slider are its subviews, so hiding or
    // showing the base acts on both at once.
    controls.uiExposureBase = make<ui::View>(layout, "uiExposureBase");
    controls.uiExposureBase->setHidden(true);
    root->addSubview(controls.uiExposureBase);
    controls.uiExposureBack = make<ui::ImageView>(layout, "uiExposureBack");
    controls.uiExposureBack->setImage(ui::imageNamed("TarvoExpBar02.png"));
    controls.uiExposureBack->setAlpha(0.8);
    controls.uiExposureBase->addSubview(controls.uiExposureBack);
    // Bias runs from -2 to 2 and starts at 0. The same thumb image is set for the normal and
    // highlighted states, so the thumb does not change look while dragged.
    controls.uiSliderExposureBias = make<ui::Slider>(layout, "uiSliderExposureBias");
    controls.uiSliderExposureBias->setMinimumValue(-2.0);
    controls.uiSliderExposureBias->setMaximumValue(2.0);
    controls.uiSliderExposureBias->setValue(0);
    controls.uiSliderExposureBias->setContinuous(true);
    const ui::Image expThumb = ui::imageNamed("TarvoExpPoint02.png");
    controls.uiSliderExposureBias->setThumbImage(expThumb, ui::ControlStateNormal);
    controls.uiSliderExposureBias->setThumbImage(expThumb, ui::ControlStateHighlighted);
    const ui::Image expTrack = ui::imageNamed("zoomClear@2x.png").stretchable(4, 0);
    controls.uiSliderExposureBias->setMinimumTrackImage(expTrack);
    controls.uiSliderExposureBias->setMaximumTrackImage(expTrack);
    controls.uiSliderExposureBias->addAction(ui::ControlEvent::ValueChanged,
                                             [this](ui::Control&) { actSliderExposureBias(); });
    controls.uiExposureBase->addSubview(controls.uiSliderExposureBias);

    subSetOpeControll2();
    subSetOpeControll4();
    subSetOpeControllDispatch();
    controls.uiBaseView->setUserInteractionEnabled(true);
}

// Builds the upper buttons, the recording-time label and the free-space label. It recomputes the
// layout from the same inputs as subSetOpeControll1, so frames match those used there.
void ViewController::subSetOpeControll2() {
    const auto& root = view();
    const ControlLayout layout = layoutFor(root, services_.deviceProfile, setup.Safe_Area);
    const bool notched = setup.Safe_Area && setup.Safe_Area->safeAreaiPhoneXCheck();

    controls.uiButtonResolution = make<ui::Button>(layout, "uiButtonResolution");
    controls.uiButtonResolution->setBackgroundColor(ui::Color::whiteColor());
    controls.uiButtonResolution->setAlpha(0.8);
    controls.uiButtonResolution->setCornerRadius(8);
    controls.uiButtonResolution->setClipsToBounds(true);
    controls.uiButtonResolution->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnResolution(); });
    // The font is 16 on notched screens and 16.5 otherwise. Three spaces hold the place until a
    // resolution text is set, and interaction is off so taps reach the button, which calls
    // actBtnResolution.
    controls.uiLabelResolution1 = make<ui::Label>(layout, "uiLabelResolution1");
    controls.uiLabelResolution1->setFont(ui::Font::bold(notched ? 16 : 16.5));
    controls.uiLabelResolution1->setTextColor(ui::Color::darkGray());
    controls.uiLabelResolution1->setTextAlignment(ui::TextAlignment::Center);
    controls.uiLabelResolution1->setText("   ");
    controls.uiLabelResolution1->setUserInteractionEnabled(false);
    controls.uiButtonResolution->addSubview(controls.uiLabelResolution1);
    root->addSubview(controls.uiButtonResolution);

    controls.uiButtonFlash = make<ui::Button>(layout, "uiButtonFlash");
    controls.uiButtonFlash->setAlpha(0.8);
    controls.uiButtonFlash->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnFlash(); });
    root->addSubview(controls.uiButtonFlash);

    controls.uiButtonChange = make<ui::Button>(layout, "uiButtonChange");
    controls.uiButtonChange->setAlpha(0.8);
    controls.uiButtonChange->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnChange(); });
    root->addSubview(controls.uiButtonChange);

    controls.uiButtonSelfTimer = make<ui::Button>(layout, "uiButtonSelfTimer");
    controls.uiButtonSelfTimer->setAlpha(0.8);
    controls.uiButtonSelfTimer->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnSelfTimer(); });
    root->addSubview(controls.uiButtonSelfTimer);
    // Runs once the self-timer button exists and sits in the root.
    subSelfTimerChange();

    controls.uiButtonSetting = make<ui::Button>(layout, "uiButtonSetting");
    controls.uiButtonSetting->setAlpha(0.8);
    controls.uiButtonSetting->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnSetting(); });
    root->addSubview(controls.uiButtonSetting);

    // The time label starts at "00:00" in translucent light grey.
    controls.uiLabelRecTime = make<ui::Label>(layout, "uiLabelRecTime");
    controls.uiLabelRecTime->setText("00:00");
    controls.uiLabelRecTime->setTextColor(ui::Color::rgb(0.8, 0.8, 0.8, 0.8));
    controls.uiLabelRecTime->setTextAlignment(ui::TextAlignment::Center);
    controls.uiLabelRecTime->setFont(ui::Font::bold(19));
    root->addSubview(controls.uiLabelRecTime);

    // The free-space label is created without any hidden state set; subFreeDiskMsgDisp decides
    // later whether it shows.
    controls.uiLabelFreeDisk = make<ui::Label>(layout, "uiLabelFreeDisk");
    controls.uiLabelFreeDisk->setText(app::localized("FreeDisk_Msg"));
    controls.uiLabelFreeDisk->setTextColor(ui::Color::red());
    controls.uiLabelFreeDisk->setTextAlignment(ui::TextAlignment::Center);
    controls.uiLabelFreeDisk->setFont(ui::Font::bold(16));
    controls.uiLabelFreeDisk->setAlpha(0.7);
    root->addSubview(controls.uiLabelFreeDisk);
}

// Builds the bottom bar, the latest-image thumbnail, the AE lock, record and position buttons, and
// the manual button, then saves the frames of the zoom and exposure controls.
void ViewController::subSetOpeControll4() {
    const auto& root = view();
    const ControlLayout layout = layoutFor(root, services_.deviceProfile, setup.Safe_Area);
    const bool notched = setup.Safe_Area && setup.Safe_Area->safeAreaiPhoneXCheck();

    controls.uiOperationViewBack = make<ui::ImageView>(layout, "uiOperationViewBack");
    controls.uiOperationViewBack->setAlpha(0.5);
    root->addSubview(controls.uiOperationViewBack);
    controls.uiOperationView = make<ui::ImageView>(layout, "uiOperationView");
    // The notched check picks which bar image is used.
    controls.uiOperationView->setImage(ui::imageNamed(notched ? "control10X@2x.png" : "control8@2x.png"));
    controls.uiOperationViewBack->addSubview(controls.uiOperationView);

    // Taps on the thumbnail base go to tapNewImageViewTap. The inner image fills with aspect-fill
    // and is clipped to radius 4, inside the base's radius of 5, so a thin black edge of the base
    // shows around it.
    controls.uiNewImageBaseView = make<ui::View>(layout, "uiNewImageBaseView");
    controls.uiNewImageBaseView->setBackgroundColor(ui::Color::black());
    controls.uiNewImageBaseView->setCornerRadius(5);
    controls.uiNewImageBaseView->setUserInteractionEnabled(true);
    controls.uiNewImageBaseView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tapNewImageViewTap(); }));
    controls.uiNewImageView = make<ui::ImageView>(layout, "uiNewImageView");
    controls.uiNewImageView->setBackgroundColor(ui::Color::black());
    controls.uiNewImageView->setContentMode(ui::ContentMode::AspectFill);
    controls.uiNewImageView->setCornerRadius(4);
    controls.uiNewImageView->setClipsToBounds(true);
    controls.uiNewImageView->setUserInteractionEnabled(false);
    controls.uiNewImageBaseView->addSubview(controls.uiNewImageView);
    root->addSubview(controls.uiNewImageBaseView);

    controls.uiButtonAeLock = make<ui::Button>(layout, "uiButtonAeLock");
    controls.uiButtonAeLock->setAlpha(0.8);
    controls.uiButtonAeLock->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnAeLock(); });
    root->addSubview(controls.uiButtonAeLock);

    controls.uiButtonRec = make<ui::Button>(layout, "uiButtonRec");
    controls.uiButtonRec->setAlpha(1);
    controls.uiButtonRec->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnRec(); });
    root->addSubview(controls.uiButtonRec);

    controls.uiButtonPosiChange = make<ui::Button>(layout, "uiButtonPosiChange");
    controls.uiButtonPosiChange->setAlpha(0.8);
    controls.uiButtonPosiChange->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnPosiChange(); });
    root->addSubview(controls.uiButtonPosiChange);

    // The manual button gets its frame from the same layout under the key "uiButtonManual".
    subManualButtonCreate(layout["uiButtonManual"]);

    // Interaction on the bar views is turned on only after their subviews are added.
    controls.uiOperationViewBack->setUserInteractionEnabled(true);
    controls.uiOperationView->setUserInteractionEnabled(true);

    // Copies the current frames of views made in subSetOpeControll1. A null view gives an empty
    // rect, which is what happens if this runs before those views exist.
    controls.cFrameZoomBack = controls.uiZoomBack ? controls.uiZoomBack->frame() : core::Rect{};
    controls.cFrameSliderZoom = controls.uiSliderZoom ? controls.uiSliderZoom->frame() : core::Rect{};
    controls.cFrameButtonZoomMinus = controls.uiButtonZoomMinus ? controls.uiButtonZoomMinus->frame() : core::Rect{};
    controls.cFrameButtonZoomPlus = controls.uiButtonZoomPlus ? controls.uiButtonZoomPlus->frame() : core::Rect{};
    controls.cFrameExposureBase = controls.uiExposureBase ? controls.uiExposureBase->frame() : core::Rect{};
}

// Sets each button's starting picture: camera switch, settings, flash off, no self timer, AE lock
// off, record in its video-off state, and position change. put skips any null button.
void ViewController::subSetOpeControllDispatch() {
    const SkinImages& s = controls.skin;
    auto put = [](const std::shared_ptr<ui::Button>& b, const std::string& name) {
        if (b) b->setBackgroundImage(ui::imageNamed(name));
    };
    put(controls.uiButtonChange, s.skinImgIconCamera);
    put(controls.uiButtonSetting, s.skinImgIconSetting);
    put(controls.uiButtonFlash, s.skinImgIconFlashOff);
    put(controls.uiButtonSelfTimer, s.skinImgIconSelfTimerNo);
    put(controls.uiButtonAeLock, s.skinImgIconAeLockOff);
    put(controls.uiButtonRec, s.skinImgShutterVideoOff);
    put(controls.uiButtonPosiChange, s.skinImgIconPosiChange);
}

// While recording, the camera switch, settings, resolution button and resolution label are
// disabled, and they are enabled again when recording stops. The lens buttons are changed only
// when b_LensAutoFlg is false: subDrawButtonLensHidenSub(true) while recording,
// subDrawButtonLensHiden after.
void ViewController::subRecDisp(bool recording) {
    for (const auto& b : {controls.uiButtonChange, controls.uiButtonSetting, controls.uiButtonResolution}) {
        if (b) b->setEnabled(!recording);
    }
    if (controls.uiLabelResolution1) controls.uiLabelResolution1->setEnabled(!recording);
    if (!lens.b_LensAutoFlg) {
        if (recording) {
            subDrawButtonLensHidenSub(true);
        } else {
            subDrawButtonLensHiden();
        }
    }
}

// Uses the injected freeDiskGiB service when one is set, and falls back to common::getFreeDisk
// otherwise.
double ViewController::subFreeDiskGiB() const {
    return services_.freeDiskGiB ? services_.freeDiskGiB() : common::getFreeDisk();
}

// Returns without the label. Outside the video position it only ever hides the label. In video it
// uses the given reading, or queries one when none is given: 0.25 shows the label and 1.2 hides
// it. Hidden state is written only when it changes.
void ViewController::subFreeDiskMsgDisp(std::optional<double> freeGiB) {
    auto& label = controls.uiLabelFreeDisk;
    if (!label) return;
    if (setup.i_NowCameraPosi != CameraPosiVideo) {
        if (!label->isHidden()) label->setHidden(true);
        return;
    }
    const double free = freeGiB ? *freeGiB : subFreeDiskGiB();
    if (free < kFreeDiskWarningGiB) {
        if (label->isHidden()) label->setHidden(false);
    } else if (!label->isHidden()) {
        // Also for a reading that is not a number.
        label->setHidden(true);
    }
}

// Toggles the device: front becomes back, and any other value becomes front. Example: starting on
// back, a tap sets front and records back as pendingSwitchFromDev. A second tap before the
// scheduled change runs sets back, which equals the recorded side, so the first branch cancels the
// pending change.
void ViewController::actBtnChange() {
    const int from = setup.i_CameraDev;
    setup.i_CameraDev = from == CameraDevFront ? CameraDevBack : CameraDevFront;
    // Every condition is needed: a recorded side, a change still pending, and the new side equal
    // to the recorded one. Without the pending check, a switch that has already run would be
    // treated as one that can be undone.
    if (capture.pendingSwitchFromDev && capture.pendingInputDeviceChange.isPending() &&
        *capture.pendingSwitchFromDev == setup.i_CameraDev) {
        // Tapped back before the switch ran: the session still has this side; nothing to redo.
        capture.pendingInputDeviceChange.cancel();
        capture.pendingSwitchFromDev.reset();
        // The cover is faded out over 0.4 only while the session runs or is starting and the cover
        // is still attached. It is removed only if the animation finished, so an interrupted fade
        // leaves it in place.
        if (capture.sessionRunner && (capture.sessionRunner->isRunning() || capture.sessionRunner->isStartPending())) {
            auto cover = preview.uiMovieChangeView;
            if (cover && cover->superview()) {
                ui::animate(0.4, [cover] { cover->setAlpha(0); },
                            [cover](bool finished) {
                                if (finished) cover->removeFromSuperview();
                            });
            }
        }
        // Closes the manual controls on this early return as well as on the normal path.
        subManualClose();
        return;
    }
    // Another choice still waiting to be applied keeps its reconfiguration; only a pure switch
    // can be taken back.
    const bool otherPending = capture.pendingInputDeviceChange.isPending() && !capture.pendingSwitchFromDev;
    // Adds the change cover first, then schedules the device change with a 0.1 delay.
    subChangeViewCreate();
    scheduleInputDeviceChange(0.1);
    // The previous side is recorded only for a pure switch. When some other change is already
    // pending, pendingSwitchFromDev stays empty, so a second tap schedules a new switch instead of
    // cancelling the shared change.
    if (!otherPending) capture.pendingSwitchFromDev = from;
    subManualClose();
}

}  // namespace camera
