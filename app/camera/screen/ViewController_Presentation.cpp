// Mode chooser, the lock-screen widget guide and the screens the camera screen presents.
#include <algorithm>
#include <memory>

#include "app/camera/views/DummyViewController.h"
#include "app/camera/rules/GuideCondition.h"
#include "app/camera/views/GuidePopupView.h"
#include "app/camera/views/PositionChangeView.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"

namespace camera {

void ViewController::presentDummyViewController() {
    auto dummy = std::make_shared<DummyViewController>();
    present(dummy, false);
}

void ViewController::actBtnPosiChange() {
    const auto& base = controls.uiBaseView;
    if (!base) return;
    auto chooser = std::make_shared<PositionChangeView>(base->bounds());
    presentation.positionChangeView = chooser;
    // Moves the chooser's frame with safeAreaSetTop only when Safe_Area is set; otherwise it
    // covers the base view's bounds exactly.
    if (setup.Safe_Area) chooser->setFrame(setup.Safe_Area->safeAreaSetTop(base->bounds(), view()->frame()));
    chooser->setIdentifier("positionChangeView");
    chooser->setBackgroundColor(ui::Color::clear());
    // The in_ inputs are all filled before outInitProc, which runs last before the chooser is
    // added to the view.
    chooser->in_NowPosiIdx = setup.i_NowCameraPosi;
    chooser->in_Device = capture.i_Device;
    chooser->in_VideoShutterImg = controls.skin.skinImgShutterVideoOff;
    chooser->in_PhotoShutterImg = controls.skin.skinImgShutterPhoto;
    // Captures the screen weakly, so a choice that arrives after the screen is gone does nothing;
    // otherwise it goes to posiSelect.
    chooser->delegate.posiSelect = [weak = weakSelf()](PositionChangeView& from, int posiIdx) {
        if (auto self = weak.lock()) self->posiSelect(from, posiIdx);
    };
    chooser->outInitProc();
    view()->addSubview(chooser);
}

void ViewController::posiSelect(ui::View& chooser, int posiIdx) {
    // A choice from a chooser that is already gone changes nothing.
    if (!chooser.superview()) return;
    // Holds its own reference to the chooser for the rest of this call, so removing it from its
    // superview does not end its life while its callback is still running.
    const auto keep = chooser.self();
    chooser.removeFromSuperview();

    // Index 0 means video and any other index means photo; from is the mode being left. For
    // example, in photo mode with index 0 the change cover goes up, while in video mode with index
    // 0 it does not.
    const bool toVideo = posiIdx == 0;
    const int from = toVideo ? CameraPosiPhoto : CameraPosiVideo;
    if (setup.i_NowCameraPosi == from) subChangeViewCreate();

    auto& tasks = presentation.posiChangeTasks;
    // Drops handles whose task has already run, so the list holds only pending switches and does
    // not grow with every choice.
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](const core::DelayedTask& t) { return !t.isPending(); }),
                tasks.end());
    // The switch runs 0.1 s later on the main loop, after the cover above is in place.
    tasks.push_back(services_.loop.postAfter(0.1, [this, toVideo] { subCameraPosiChange(toVideo); }));
    subManualClose();
}

// Shows the guide only when lockWidgetGuideShouldShow accepts the system version, device idiom,
// localized check, start count, remote switch and the shown-before flag.
void ViewController::subLockWidgetMsg() {
    GuideConditionInputs in;
    in.systemVersion = services_.deviceProfile.systemVersion;
    in.pad = services_.deviceProfile.idiom == sys::Idiom::Pad;
    in.gengoCheck = app::localized("Gengo_Check");
    in.appStartCnt = SettingFile::getAppStartCnt();
    in.remoteSwitch = subRemoteConfigGet_LockWidgetGuide();
    in.shownBefore = SettingFile::getLockWidgetGuide();
    if (!lockWidgetGuideShouldShow(in)) return;

    // Marked first: the guide is never shown twice, even if the application dies while it is up.
    SettingFile::setLockWidgetGuide(true);
    auto guide = std::make_shared<GuidePopupView>(view()->bounds());
    presentation.ui_GuidePopupView = guide;
    guide->setIdentifier("ui_GuidePopupView");
    guide->setBackgroundColor(ui::Color::clear());
    guide->in_ImageName = "iOS16Lockglance01.png";
    guide->in_Msg = app::localized("Guid_LockWidget");
    // The guide gets a weak reference to the screen, so it does not keep the screen alive.
    guide->delegate = weak_from_this();
    guide->outInitProc();
    view()->addSubview(guide);
    // Analytics are recorded only on the path where the guide was actually shown.
    subAnalyticsLockWidgetGuide();
}

// When the factory is missing or returns nothing, the screen is left as it was: i_Proc is
// unchanged and capture keeps running.
void ViewController::actBtnSetting() {
    std::shared_ptr<ui::ViewController> settings;
    if (services_.makeOptionNaviController)
        settings = services_.makeOptionNaviController(capture.b_iPhone15ProFlg, subRemoteConfigGet_RWriteSwich());
    if (!settings) return;
    setup.i_Proc = ScreenProcSetting;
    subCaptureStop();
    settings->modalTransition = ui::ModalTransition::CrossDissolve;
    present(settings, true);
    // The black cover fades in over 0.3 s above the preview while the settings screen dissolves
    // in.
    subSleepBlackViewStart(0.3);
    subManualClose();
}

void ViewController::subTutorialInit1Disp() {
    // The flag is cleared only once a tutorial was made, so a missing factory leaves the tutorial
    // due at the next call.
    if (!SettingFile::getTutorial1()) return;
    std::shared_ptr<ui::ViewController> tutorial;
    if (services_.makeTutorialPageController) tutorial = services_.makeTutorialPageController();
    if (!tutorial) return;
    SettingFile::setTutorial1(false);
    setup.i_Proc = ScreenProcTutorial;
    presentation.uiTutorialCont = tutorial;
    present(tutorial, true);
}

// Does nothing when no tutorial is up; the reference is dropped after dismissing, so a second call
// is harmless.
void ViewController::subTutorialClose() {
    if (!presentation.uiTutorialCont) return;
    presentation.uiTutorialCont->dismiss(true);
    presentation.uiTutorialCont.reset();
}

}  // namespace camera
