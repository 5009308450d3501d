// Application state transitions and the home-screen quick actions.
#include "app/camera/rules/LibraryAccessRules.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "platform/photos/library.h"

namespace camera {

void ViewController::sub3DTouchInit() {
    if (!services_.deviceProfile.forceTouch || !services_.setShortcutItems) return;
    services_.setShortcutItems({
        {"ITEM_3", app::localized("3DMenu_Photo"), "Tarvo3DMenuC02"},
        {"ITEM_2", app::localized("3DMenu_Video"), "Tarvo3DMenuV02"},
        {"ITEM_1", app::localized("3DMenu_Selfie"), "Tarvo3DMenuS02"},
    });
}

void ViewController::applicationWillResignActiveNotification() {
    setup.b_SleepFlg = true;
    subZoomRampCancel();
    subVolumeChangeShutterStop();
    if (setup.i_Proc == ScreenProcSetting || setup.i_Proc == ScreenProcCameraRoll) return;
    if (setup.i_NowCameraPosi == CameraPosiPhoto) {
        if (selfTimer.i_SelfTimerCntDown != 0) subSelfTimerCancel();
    } else if (video.b_RecFlg) {
        video.b_SleepStart = true;
        actBtnRec();
        video.b_SleepStart = false;
    }
    exposure.b_FlashMode = false;
    subFlashSet();
    SettingFile::set3DMenuProc(MenuProcNone);
    subSleepBlackViewStart(0.2);
    subCaptureStop();
    subManualClose();
}

void ViewController::applicationDidEnterBackgroundNotification() {
    shutter.captureSaveImage1.reset();
    subTutorialClose();
    if (!lens.b_LensAutoFlg) subLensChange(2);
    setup.sleepTime = services_.loop.clock().now();
}

void ViewController::applicationWillEnterForegroundNotification() {
    shutter.captureSaveImage1.reset();
    subExposureLockRelease();
    subZoomResetForeground();
    if (setup.sleepTime) {
        const auto away = static_cast<float>(static_cast<double>(services_.loop.clock().now() - *setup.sleepTime) / 1e9);
        if (away > 10.0f && selfTimer.i_SelfTimerIdx != 0) {
            selfTimer.i_SelfTimerIdx = 0;
            SettingFile::setSettingSelfTimer(0);
            subSelfTimerChange();
        }
    }
    subAnalyticsAppDisp(2);
}

void ViewController::applicationDidBecomeActiveNotification() {
    if (!setup.b_SleepFlg) return;
    setup.b_SleepFlg = false;
    if (setup.gpsInfo && (SettingFile::getSettingGpsUse() || SettingFile::getSettingVideoGpsUse())) {
        setup.gpsInfo->outMsdLocationReqest();
    }
    subVolumeChangeShutterGet(false);
    subVolumeChangeShutterStart(false);
    if (setup.i_Proc == ScreenProcSetting || setup.i_Proc == ScreenProcCameraRoll) return;
    // The photo library allowed in the system settings while away: the thumbnail a refusal left
    // out starts now, as it would at the next start.
    if (library.b_PHAssetObserverFlg && !library.photoLibraryObserver.isActive() && services_.photoLibrary &&
        libraryAuthStep(services_.photoLibrary->authorizationStatus()) == LibraryAuthStep::StartObserver) {
        subPHAssetObserverStart();
    }

    // The microphone switched in the system settings while away: the reconfiguration below adds
    // or leaves out its input by the answer now, as a new start would.
    if (services_.cameraSystem) {
        capture.b_MicEnableFlg = micAccessAllowed(services_.cameraSystem->authorizationStatus(capture::MediaType::Audio));
    }

    const std::string mode = subGetAppGroup();
    const auto menu = SettingFile::get3DMenuProc();
    // Applied once: a later activation must not switch the camera again.
    if (menu != MenuProcNone) SettingFile::set3DMenuProc(MenuProcNone);
    subLaunchChoiceApply(launchChoice({setup.i_NowCameraPosi, setup.i_CameraDev}, mode, menu));
    subReturnCameraDisplay();
    for (auto* overlay : {&presentation.positionChangeView, &presentation.resolutionSelectView,
                          &presentation.selftimerSelectView}) {
        if (*overlay) (*overlay)->removeFromSuperview();
    }
    // Saves still running keep their count (i_PhotoRecCnt is not reset): the recovery then leaves
    // the photo they are writing alone, and a later shot cannot overwrite it.
    if (subNewVideoRecovery()) subPhotoRecovery();
}

// Opened again while in front (a second start, a launcher's tap): only what the hand-off changes
// is applied, so one that asks for nothing new leaves a recording running. One that changes the
// mode or the camera stops the recording as its stop button does, and switches after the stop.
void ViewController::applicationDidReopenNotification() {
    if (setup.b_SleepFlg || setup.i_Proc == ScreenProcSetting || setup.i_Proc == ScreenProcCameraRoll) return;
    const std::string mode = subGetAppGroup();
    const auto menu = SettingFile::get3DMenuProc();
    if (menu != MenuProcNone) SettingFile::set3DMenuProc(MenuProcNone);
    const CameraChoice now{setup.i_NowCameraPosi, setup.i_CameraDev};
    const CameraChoice wanted = launchChoice(now, mode, menu);
    if (wanted == now) return;
    if (!video.b_RecFlg) {
        subLaunchChoiceApply(wanted);
        return;
    }
    actBtnRec();
    appState.reopenSwitchTask = services_.loop.postAfter(0.0, [this, wanted] { subLaunchChoiceApply(wanted); });
}

void ViewController::subLaunchChoiceApply(const CameraChoice& wanted) {
    setup.i_CameraDev = wanted.dev;
    if (wanted.posi != setup.i_NowCameraPosi) {
        subCameraPosiChange(wanted.posi == CameraPosiVideo);
        return;
    }
    subInputDeviceChange();
    subCameraPosiChangeSet();
}

}  // namespace camera
