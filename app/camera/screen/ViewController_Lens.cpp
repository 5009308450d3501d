// Lenses: the lens set of the back camera, the fixed row that switches the physical camera and
// the automatic row of zoom presets on the virtual multi-lens camera.
#include <array>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/camera/rules/CaptureMapping.h"
#include "app/camera/rules/LensAutoZoom.h"
#include "app/camera/rules/LensLabels.h"
#include "app/camera/screen/ViewController.h"
#include "app/camera/rules/ZoomLimits.h"
#include "app/camera/rules/LensRowLayout.h"
#include "app/shared/SettingFile.h"
#include "platform/ui/animator.h"

namespace camera {

namespace {

// Presets jump: the ramp is over within a frame or two.
constexpr float kPresetRampRate = 50.0f;
// Length of the animation block that wraps a preset zoom change.
constexpr double kPresetAnimation = 0.1;
constexpr double kRowCornerRadius = 21;
constexpr const char* kLensFont = "HelveticaNeue-Bold";

// "17.3.1" -> 17 and 3; missing parts count as 0.
std::pair<int, int> majorMinor(const std::string& version) {
    char* end = nullptr;
    const long major = std::strtol(version.c_str(), &end, 10);
    long minor = 0;
    // Parsing stops at the first non-digit, so "17" yields (17, 0), and an empty string yields (0,
    // 0) because strtol returns 0.
    if (end && *end == '.') minor = std::strtol(end + 1, nullptr, 10);
    return {static_cast<int>(major), static_cast<int>(minor)};
}

// A round lens button: dark, see-through, framed in `border` when it is the chosen one.
std::shared_ptr<ui::Button> makeLensButton(int i, ui::Color border, std::function<void()> action) {
    auto button = std::make_shared<ui::Button>();
    button->setIdentifier("uiButtonLens" + std::to_string(i));
    button->setBackgroundColor(ui::Color::black());
    button->setBorderColor(border);
    // The alpha applies to the whole button, border included.
    button->setAlpha(0.35);
    // The action is moved into the handler, and the control passed in is ignored.
    button->addAction(ui::ControlEvent::TouchUpInside, [action = std::move(action)](ui::Control&) { action(); });
    return button;
}

std::shared_ptr<ui::Label> makeLensLabel(int i) {
    auto label = std::make_shared<ui::Label>();
    label->setIdentifier("uiLabelLens" + std::to_string(i));
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

void styleLensLabel(ui::Label& label, const std::string& text, bool highlighted, bool yellow) {
    label.setText(text);
    // Yellow shows only when a label is both highlighted and allowed yellow; a highlighted label
    // also gets the larger 14-point font instead of 12.
    label.setTextColor(highlighted && yellow ? ui::Color::systemYellow() : ui::Color::whiteColor());
    label.setFont(ui::Font{kLensFont, highlighted ? 14.0 : 12.0});
}

// Frames, sizes and visibility of a laid-out row onto its views.
void placeRow(const LensRowFrames& f, LensState& lens, int buttons) {
    if (lens.uiLensChangeView) {
        lens.uiLensChangeView->setFrame(f.row);
        lens.uiLensChangeView->setHidden(!f.shown);
    }
    for (int i = 0; i < buttons; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const LensButtonFrame& b = f.buttons[k];
        for (ui::View* v : {static_cast<ui::View*>(lens.uiButtonLens[k].get()), static_cast<ui::View*>(lens.uiLabelLens[k].get())}) {
            if (!v) continue;
            v->setFrame(b.frame);
            v->setHidden(!b.shown);
        }
    }
}

// The rows stand above the zoom slider's home place: the manual panel lifts them with the slider
// and puts both back, so frames saved while it is open must not carry the lift.
double zoomSliderHomeY(const ControlsState& c) {
    // The live slider frame is used only while no home frame has been saved, and only if the
    // slider exists.
    return c.cFrameSliderZoom.isEmpty() && c.uiSliderZoom ? c.uiSliderZoom->frame().minY() : c.cFrameSliderZoom.minY();
}

}  // namespace

// The automatic style is not used on the 15 Pro models on systems 17.0 up to below 17.4: the
// fixed style is stored, so the settings screen shows it and it stays after a system update.
void ViewController::subKariIPhone15Pro() {
    // A version string that does not parse gives (0, 0), and forcesFixedLensStyle decides from
    // that.
    const auto [major, minor] = majorMinor(services_.deviceProfile.systemVersion);
    // Only ever writes false; it never turns the automatic style back on.
    if (forcesFixedLensStyle(capture.b_iPhone15ProFlg, major, minor)) SettingFile::setLensSelectAuto(false);
}

// The back camera's lens set, found once when the pipeline is built.
void ViewController::subLensDeviceType() {
    // With no camera system, i_LensDeviceType and the saved lens choice stay as they were.
    if (!services_.cameraSystem) return;
    std::vector<capture::DeviceType> searchTypes;
    for (DeviceType t : lensSearchTypes(capture.i_Device)) searchTypes.push_back(toCaptureType(t));
    // Emplacing replaces any earlier session, so calling this again searches afresh.
    capture.videoDeviceDiscoverySession.emplace(*services_.cameraSystem, searchTypes, capture::MediaType::Video,
                                                capture::Position::Back);
    std::vector<DeviceType> backTypes;
    for (const auto& d : capture.videoDeviceDiscoverySession->devices()) {
        // Devices that are null or not on the back are skipped, and types that toLensType cannot
        // map are dropped before detection.
        if (!d || d->position() != capture::Position::Back) continue;
        if (auto t = toLensType(d->deviceType())) backTypes.push_back(*t);
    }
    const LensDetection detection = detectLensSet(capture.i_Device, lens.b_LensAutoFlg, backTypes);
    lens.i_LensDeviceType = detection.i_LensDeviceType;
    // The saved lens choice changes only when detection proposes one.
    if (detection.lensSelect) SettingFile::setLensSelect(*detection.lensSelect);
}

// Called with each configured lens's field of view. The tele text is computed from the wide value
// stored on an earlier wide pass, so it depends on the wide lens having been measured first.
void ViewController::subLensTeleRitu(float videoFieldOfView) {
    const long lensSelect = SettingFile::getLensSelect();
    if (lensSelect == LensSelectWide) {
        lens.f_WideAngleVfov = videoFieldOfView;
    } else if (lensSelect == LensSelectTele) {
        SettingFile::setLensTelephotoText(telephotoText(lens.f_WideAngleVfov, videoFieldOfView, capture.b_TeleLensRitu5));
    }
}

// ---- Fixed row

void ViewController::actBtnLens1() { subLensChange(LensSelectUltraWide); }
void ViewController::actBtnLens2() { subLensChange(LensSelectWide); }
void ViewController::actBtnLens3() { subLensChange(LensSelectTele); }

void ViewController::subLensChange(int lensSelect) {
    // Picking the lens already chosen does nothing, so no reconfiguration runs.
    if (lensSelect == SettingFile::getLensSelect()) return;
    // Values outside ultra-wide to tele are refused before anything is saved.
    if (lensSelect < LensSelectUltraWide || lensSelect > LensSelectTele) return;
    SettingFile::setLensSelect(lensSelect);
    // In the background the choice is only kept: becoming active again reconfigures, and nothing
    // may start capture before that.
    if (subGetAplicationState() == sys::ApplicationState::Background) return;
    // The change view is built before the reconfiguration is scheduled 0.1 s later, and the manual
    // panel is closed.
    subChangeViewCreate();
    scheduleInputDeviceChange(0.1);
    subManualClose();
}

void ViewController::subDrawButtonLens() {
    const auto root = view();
    // Needs the root, the base view and the zoom slider; without any of them nothing is drawn or
    // saved.
    if (!root || !controls.uiBaseView || !controls.uiSliderZoom) return;
    const int selected = static_cast<int>(SettingFile::getLensSelect());
    const LensRowFrames f =
        fixedLensRowLayout(controls.uiBaseView->frame().width(), zoomSliderHomeY(controls), selected);
    // The row is created once with a translucent black fill, then only moved on later passes.
    if (!lens.uiLensChangeView) {
        lens.uiLensChangeView = std::make_shared<ui::View>();
        lens.uiLensChangeView->setIdentifier("uiLensChangeView");
        lens.uiLensChangeView->setBackgroundColor(ui::Color::black());
        lens.uiLensChangeView->setAlpha(0.15);
        lens.uiLensChangeView->setCornerRadius(kRowCornerRadius);
        root->addSubview(lens.uiLensChangeView);
    }
    lens.uiLensChangeView->setFrame(f.row);
    // The laid-out frames are kept, and subDrawButtonLensHiden compares the row's current place
    // against them.
    lens.cFrameLensRow = f;
    const std::string teleText = SettingFile::getLensTelephotoText();
    for (int i = 1; i <= 3; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        auto& button = lens.uiButtonLens[k];
        if (!button) {
            // Index k maps to actBtnLens1..3, so button i calls the ith lens action.
            static constexpr std::array actions{&ViewController::actBtnLens1, &ViewController::actBtnLens2,
                                                &ViewController::actBtnLens3};
            // Only the chosen button's yellow border shows; its width and corners come from the
            // layout frame.
            button = makeLensButton(i, ui::Color::systemYellow(), [this, act = actions[k]] { (this->*act)(); });
            root->addSubview(button);
        }
        const LensButtonFrame& b = f.buttons[k];
        button->setFrame(b.frame);
        button->setBorderWidth(b.borderWidth());
        button->setCornerRadius(b.cornerRadius());
        button->setSelected(b.selected);
    }
    for (int i = 1; i <= 3; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        auto& label = lens.uiLabelLens[k];
        if (!label) {
            label = makeLensLabel(i);
            root->addSubview(label);
        }
        label->setFrame(f.buttons[k].frame);
        // The label takes the button's frame and draws above it, since it is added to the root
        // later.
        styleLensLabel(*label, fixedLensLabel(i, f.buttons[k].selected, teleText), f.buttons[k].selected, true);
    }
    subDrawButtonLensHiden();
}

void ViewController::subDrawButtonLensHiden() {
    if (!lens.uiLensChangeView) return;
    // The manual panel lifts the row while it is open; a pass of its own keeps it lifted.
    const bool lifted =
        manual.uiManualBase && lens.uiLensChangeView->frame().minY() != lens.cFrameLensRow.row.minY();
    placeRow(fixedLensRowShown(lens.cFrameLensRow, setup.i_CameraDev == CameraDevFront, lens.i_LensDeviceType, lifted),
             lens, 3);
}

// Forces one visibility on all three pairs and the row, without touching frames or layout.
void ViewController::subDrawButtonLensHidenSub(bool hidden) {
    if (lens.uiLensChangeView) lens.uiLensChangeView->setHidden(hidden);
    for (std::size_t k = 0; k < 3; ++k) {
        if (lens.uiButtonLens[k]) lens.uiButtonLens[k]->setHidden(hidden);
        if (lens.uiLabelLens[k]) lens.uiLabelLens[k]->setHidden(hidden);
    }
}

// ---- Automatic row

void ViewController::subLensAutoDrawButtonLensInit() {
    const auto root = view();
    if (!root) return;
    if (!lens.uiLensChangeView) {
        lens.uiLensChangeView = std::make_shared<ui::View>();
        lens.uiLensChangeView->setIdentifier("uiLensChangeView");
        lens.uiLensChangeView->setBackgroundColor(ui::Color::clear());
        lens.uiLensChangeView->setHidden(true);
        lens.uiLensChangeViewImage = std::make_shared<ui::View>();
        lens.uiLensChangeViewImage->setIdentifier("uiLensChangeViewImage");
        lens.uiLensChangeViewImage->setBackgroundColor(ui::Color::black());
        lens.uiLensChangeViewImage->setAlpha(0.15);
        lens.uiLensChangeView->addSubview(lens.uiLensChangeViewImage);
        root->addSubview(lens.uiLensChangeView);
    }
    for (int i = 1; i <= 4; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        auto& button = lens.uiButtonLens[k];
        // Existing buttons are kept, so calling this again adds no duplicates.
        if (button) continue;
        static constexpr std::array actions{&ViewController::actBtnLensAuto1, &ViewController::actBtnLensAuto2,
                                            &ViewController::actBtnLensAuto3, &ViewController::actBtnLensAuto4};
        // The automatic row's borders are white, unlike the fixed row's yellow.
        button = makeLensButton(i, ui::Color::whiteColor(), [this, act = actions[k]] { (this->*act)(); });
        root->addSubview(button);
    }
    for (int i = 1; i <= 4; ++i) {
        auto& label = lens.uiLabelLens[static_cast<std::size_t>(i - 1)];
        if (label) continue;
        label = makeLensLabel(i);
        root->addSubview(label);
    }
}

void ViewController::subLensAutoDrawButtonLens() {
    if (!capture.captureDevice) return;
    // The device's real factor is converted to the factor the user sees for the current lens
    // choice.
    const auto factor = static_cast<float>(capture.captureDevice->videoZoomFactor());
    subLensAutoDrawButtonLensSub(shownZoomFactor(factor, static_cast<int>(SettingFile::getLensSelect())));
}

void ViewController::subLensAutoDrawButtonLensSub(double shownFactor) {
    if (!lens.uiLensChangeView || !controls.uiBaseView || !controls.uiSliderZoom) return;
    const int lensSelect = static_cast<int>(SettingFile::getLensSelect());
    // The highlighted button is chosen from the shown factor, not from the last preset pressed.
    const int active = autoActiveButton(shownFactor, lensSelect, capture.b_TeleLensRitu5);
    const LensRowFrames f =
        autoLensRowLayout(controls.uiBaseView->frame().width(), zoomSliderHomeY(controls), active);
    lens.uiLensChangeView->setFrame(f.row);
    // The pill's corners are reset on every pass. The pill's frame and alpha are set later in the
    // visibility pass.
    if (lens.uiLensChangeViewImage) lens.uiLensChangeViewImage->setCornerRadius(kRowCornerRadius);
    lens.cFrameLensRow = f;
    for (int i = 1; i <= 4; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const LensButtonFrame& b = f.buttons[k];
        if (const auto& button = lens.uiButtonLens[k]) {
            button->setFrame(b.frame);
            button->setBorderWidth(b.borderWidth());
            button->setCornerRadius(b.cornerRadius());
        }
        if (const auto& label = lens.uiLabelLens[k]) {
            label->setFrame(b.frame);
            // Without a virtual device the lone centre button keeps its white text.
            const bool yellow = !(i == 2 && lensSelect == LensSelectWide);
            styleLensLabel(*label, autoLensLabel(i, b.selected, shownFactor, capture.b_TeleLensRitu5), b.selected,
                           yellow);
        }
    }
    subLensAutoDrawButtonLensHiden();
}

// The row counts as lifted whenever the manual panel exists. The fixed row, by contrast, compares
// frames.
void ViewController::subLensAutoDrawButtonLensHiden() {
    if (!lens.uiLensChangeView) return;
    const LensRowFrames f = autoLensRowShown(lens.cFrameLensRow, setup.i_CameraDev == CameraDevFront,
                                             static_cast<int>(SettingFile::getLensSelect()), manual.uiManualBase != nullptr);
    placeRow(f, lens, 4);
    if (lens.uiLensChangeViewImage) {
        lens.uiLensChangeViewImage->setFrame(f.pill);
        lens.uiLensChangeViewImage->setAlpha(f.pillAlpha);
    }
}

void ViewController::subLensAutoDrawButtonLensHidenSub(bool hidden) {
    if (lens.uiLensChangeView) lens.uiLensChangeView->setHidden(hidden);
    for (std::size_t k = 0; k < 4; ++k) {
        if (lens.uiButtonLens[k]) lens.uiButtonLens[k]->setHidden(hidden);
        if (lens.uiLabelLens[k]) lens.uiLabelLens[k]->setHidden(hidden);
    }
}

// The zoom change runs inside a 0.1 s animation block. The weak pointer keeps a late block from
// touching a controller that is gone.
void ViewController::subLensAutoPreset(int preset) {
    const std::weak_ptr<ViewController> weak = weakSelf();
    ui::animate(kPresetAnimation, [weak, preset] {
        if (auto self = weak.lock()) self->subLensAutoZoomChange(preset);
    });
}

void ViewController::actBtnLensAuto1() { subLensAutoPreset(1); }

void ViewController::actBtnLensAuto2() {
    // Without a virtual device the one button toggles between 1x and 2x.
    if (SettingFile::getLensSelect() == LensSelectWide) {
        // With no device the factor reads as 1.0. A factor of 1.0 picks preset 3 and 2.0 picks
        // preset 2, applied at once with no animation block.
        const double factor = capture.captureDevice ? capture.captureDevice->videoZoomFactor() : 1.0;
        subLensAutoZoomChange(factor > 1.0 ? 2 : 3);
        return;
    }
    subLensAutoPreset(2);
}

void ViewController::actBtnLensAuto3() { subLensAutoPreset(3); }
void ViewController::actBtnLensAuto4() { subLensAutoPreset(4); }

void ViewController::subLensAutoZoomChange(int preset) {
    const int lensSelect = static_cast<int>(SettingFile::getLensSelect());
    // The preset's shown factor is turned into the device's factor for the lens choice, then
    // clamped to f_ZoomMax.
    const double shown = autoPresetShownFactor(preset, capture.b_TeleLensRitu5);
    const double target = clampedZoomFactor(deviceZoomFactor(shown, lensSelect), capture.f_ZoomMax);
    const bool ramped =
        withDeviceConfiguration([target](capture::Device& d) { return d.rampToVideoZoomFactor(target, kPresetRampRate); });
    if (!ramped) {
        // The device stays where it is, and so do the row and the slider.
        subLensAutoDrawButtonLens();
        return;
    }
    // On success the row is drawn from the intended shown factor, not from a device read that may
    // still be ramping, and the slider takes the device factor.
    subLensAutoDrawButtonLensSub(shown);
    if (controls.uiSliderZoom) controls.uiSliderZoom->setValue(target);
}

void ViewController::subLensAutoZoomDispInit() {
    // The front camera's slider and row are left untouched.
    if (setup.i_CameraDev != CameraDevBack) return;
    if (controls.uiSliderZoom) {
        // Setting the slider alone does not zoom; actSliderZoom applies the value to the device.
        controls.uiSliderZoom->setValue(wideLensAtFactorTwo(static_cast<int>(SettingFile::getLensSelect())) ? 2.0 : 1.0);
        actSliderZoom();
    }
    // The row always starts highlighted at a shown 1.0, whichever value the slider took.
    subLensAutoDrawButtonLensSub(1.0);
}

}  // namespace camera
