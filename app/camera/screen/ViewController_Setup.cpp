// Set-up and hand-back: the order of the whole start-up, the returns from other screens, the
// mode switch, the screen timer and the observation dispatcher.
#include <any>

#include "app/camera/screen/ViewController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "app/shared/SettingMigration.h"
#include "platform/capture/audio_session.h"
#include "platform/system/application.h"
#include "platform/ui/image.h"

namespace camera {

// The services bundle is moved in and kept in services_; every platform factory, the run loop, the
// notification center and the application object used below come from it.
ViewController::ViewController(CameraServices services) : services_(std::move(services)) {}

// Runs subProcEnd whenever the controller is destroyed. The observer blocks and timer closures
// registered in this file capture a raw this.
ViewController::~ViewController() { subProcEnd(); }

std::weak_ptr<ViewController> ViewController::weakSelf() {
    // shared_from_this only works while a shared_ptr owns the controller, so weakSelf must not be
    // called from the constructor or on a stack instance. The cast narrows the stored base pointer
    // back to ViewController.
    return std::static_pointer_cast<ViewController>(shared_from_this());
}

// Sets every default before the first appearance. b_InitFlg stays true until viewDidAppear clears
// it, and that flag gates the one-time setup in viewWillAppear and viewDidAppear.
void ViewController::viewDidLoad() {
    setup.b_InitFlg = true;
    setup.i_Proc = ScreenProcCamera;
    setup.i_CameraDev = CameraDevBack;
    setup.i_NowCameraPosi = CameraPosiVideo;
    // With a skip count of 3, captureOutput keeps one frame in three: its counter goes 1, 2, 3,
    // and at 3 it resets to 0 and that frame is kept. subSetCaptureSkipCount in viewWillAppear can
    // replace this default.
    capture.i_captureSkipCnt = 3;
    capture.b_StabilizaMode = true;
    capture.b_MicMode = true;
    video.s_NextVideoFileName = "IMG_0001.MOV";
    video.backgroundRecordingID = sys::kInvalidBackgroundTask;
    volumeShutter.b_VolumeChengeProcFlg = true;
    resolution = ResolutionState{};
    lens.f_WideAngleVfov = 67.0f;
    lens.b_LensAutoFlg = SettingFile::getLensSelectAuto();
    focus.b_AutoFocusModeFlg = true;
    focus.b_FocusAnimeAlphaFlg = true;
    focus.p_SaveFocusPoint = core::Point{0, 0};
    exposure.b_FlashEnable = true;
    rotation.orientationNow = 1;

    SettingFile::setSkinNo(0);

    // Without a queue factory the session queue keeps its default value.
    if (services_.makeSerialQueue) capture.sessionQueue = services_.makeSerialQueue("session queue");
    video.backgroundRecordingID = sys::kInvalidBackgroundTask;

    subSetPlatform();
    SettingFile::initDataSet1();
    // The stored start count grows by one on every load of this screen.
    SettingFile::setAppStartCnt(SettingFile::getAppStartCnt() + 1);
    SettingFile::setZoomQuality(true);
    SettingFile::setLensSelect(2);
    subKariIPhone15Pro();
    SettingFile::set3DMenuProc(MenuProcNone);

    // The migration's file steps are handed over as callbacks bound to this controller, so
    // subVersionCheck decides whether and when those two file moves run.
    SettingMigrationFileSteps fileSteps;
    fileSteps.subPhotoOldRecoveryRemove = [this] { subPhotoOldRecoveryRemove(); };
    fileSteps.subNewVideoRecoveryFileMove = [this] { subNewVideoRecoveryFileMove(); };
    subVersionCheck(app::localized("Gengo_Check"), fileSteps);

    // Read again after the version check, so the flag reflects any stored setting the migration
    // changed.
    lens.b_LensAutoFlg = SettingFile::getLensSelectAuto();
    view()->setBackgroundColor(ui::Color::black());
    sub3DTouchInit();
    subRemoteConfigInit();
    subRemoteConfigNetFetch();
    // emplace builds the safe-area helper from the profile's screen size and replaces any earlier
    // one; safeAreaInit must follow before the helper is used.
    setup.Safe_Area.emplace(services_.deviceProfile.screenSize);
    setup.Safe_Area->safeAreaInit(false);
}

// Runs on every appearance. The first block runs only while b_InitFlg is set. The rest reacts to
// i_Proc, the screen being returned from, and the method ends by resetting i_Proc to the camera.
void ViewController::viewWillAppear(bool /*animated*/) {
    if (setup.b_InitFlg) {
        capture.b_MicMode = SettingFile::getSettingMic();
        capture.b_StabilizaMode = SettingFile::getSettingStabiliza();
        setup.i_NowCameraPosi = static_cast<int>(SettingFile::getSettingCameraPosi());

        // The stored self-timer is zeroed before it is read back, so every launch starts with the
        // self-timer off.
        SettingFile::setSettingSelfTimer(0);
        selfTimer.i_SelfTimerIdx = static_cast<int>(SettingFile::getSettingSelfTimer());

        // A mode of "video" or "photo" from the app group overrides the stored camera position;
        // any other value keeps it.
        const std::string mode = subGetAppGroup();
        if (mode == "video") setup.i_NowCameraPosi = CameraPosiVideo;
        if (mode == "photo") setup.i_NowCameraPosi = CameraPosiPhoto;

        if (services_.makeLocationService) setup.gpsInfo = services_.makeLocationService();

        // Order matters here: controls and the shutter binding are set for the current position
        // before the capture device starts, and the volume shutter is set up last.
        subSetOpeControll1();
        subSetCaptureSkipCount();
        subCameraPosiChangeSet();
        if (lens.b_LensAutoFlg) {
            subLensAutoDrawButtonLensInit();
        } else {
            subDrawButtonLens();
        }
        subInitCaptureDevice();
        subVolumeChangeShutterInit();

        // The five tokens are kept in appState; each block calls the matching application-state
        // handler on this controller.
        auto& center = services_.center;
        appState.willResignActiveObserver =
            center.addObserver(sys::kWillResignActive, [this](const core::Notification&) { applicationWillResignActiveNotification(); });
        appState.didEnterBackgroundObserver = center.addObserver(
            sys::kDidEnterBackground, [this](const core::Notification&) { applicationDidEnterBackgroundNotification(); });
        appState.willEnterForegroundObserver = center.addObserver(
            sys::kWillEnterForeground, [this](const core::Notification&) { applicationWillEnterForegroundNotification(); });
        appState.didBecomeActiveObserver =
            center.addObserver(sys::kDidBecomeActive, [this](const core::Notification&) { applicationDidBecomeActiveNotification(); });
        appState.didReopenObserver =
            center.addObserver(sys::kDidReopen, [this](const core::Notification&) { applicationDidReopenNotification(); });

        subSoundInit();
        subCMMotion_Init();
        subCMMotion_Start();
        // timerOrient then runs every 0.1 s, ten times a second, for as long as the timer is kept
        // in orientTimer.
        setup.orientTimer = services_.loop.scheduleRepeating(0.1, [this] { timerOrient(); });
    }

    const int proc = setup.i_Proc;
    // On return from settings, location updates are requested and started if either the photo or
    // the video GPS setting is on, and stopped otherwise.
    if (proc == ScreenProcSetting && setup.gpsInfo) {
        if (SettingFile::getSettingGpsUse() || SettingFile::getSettingVideoGpsUse()) {
            setup.gpsInfo->outMsdLocationReqest();
            setup.gpsInfo->outMsdLocationStart();
        } else {
            setup.gpsInfo->outMsdLocationStop();
        }
    }
    if (proc == ScreenProcCameraRoll) subImagePickerWaitStop();
    if (proc == ScreenProcSetting || proc == ScreenProcCameraRoll) {
        capture.b_StabilizaMode = SettingFile::getSettingStabiliza();
        // While sleeping, the input device is left alone, and only the stabilisation flag is
        // refreshed.
        if (!setup.b_SleepFlg) {
            subInputDeviceChange();
            subCameraPosiChangeSet();
        }
        // Only a return from the camera roll after a video played there sets this flag;
        // viewDidAppear then presents the dummy screen.
        setup.b_PreviewDummyContFlg = proc == ScreenProcCameraRoll && library.cameraRollVideoPlayed;
    } else {
        setup.b_PreviewDummyContFlg = false;
    }
    if (proc == ScreenProcTutorial) presentation.uiTutorialCont.reset();
    // After any other screen, the volume-change flag is off and the volume observer is added
    // again. subVolumeChangeProcFlgOn runs one second later.
    if (proc != ScreenProcCamera) {
        volumeShutter.b_VolumeChengeProcFlg = false;
        subVolumeChangeAddObserver();
        setup.volumeProcFlgOnTask = services_.loop.postAfter(1.0, [this] { subVolumeChangeProcFlgOn(); });
    }
    // The next appearance counts as coming from the camera unless a presenter sets i_Proc before
    // leaving.
    setup.i_Proc = ScreenProcCamera;
}

void ViewController::viewDidAppear(bool /*animated*/) {
    // Alerts raised while the screen was out of the window show now, before anything new.
    subAlertsShowPending();
    if (setup.b_InitFlg) {
        // Cleared first, so the block below runs only on the first appearance.
        setup.b_InitFlg = false;
        subMicAccessCheck2();
        subTutorialInit1Disp();

        const auto menu = SettingFile::get3DMenuProc();
        // Applied once: becoming active later must not switch the camera again.
        if (menu != MenuProcNone) SettingFile::set3DMenuProc(MenuProcNone);
        // The menu chooses the lens and the mode. For example, MenuProcSelfie selects the front
        // camera and switches to photo only if the position is video; already in photo, just the
        // device value changes.
        switch (menu) {
            case MenuProcPhoto:
            case MenuProcSelfie:
                setup.i_CameraDev = menu == MenuProcSelfie ? CameraDevFront : CameraDevBack;
                if (setup.i_NowCameraPosi != CameraPosiPhoto) subCameraPosiChange(false);
                break;
            case MenuProcVideo:
                setup.i_CameraDev = CameraDevBack;
                if (setup.i_NowCameraPosi != CameraPosiVideo) subCameraPosiChange(true);
                break;
            default: break;
        }

        // The photo recovery is offered only if subNewVideoRecovery returns true.
        if (subNewVideoRecovery()) subPhotoRecovery();
        subVolumeChangeShutterGet(true);
        subVolumeChangeShutterStart(true);
        subAnalyticsAppDisp(1);
        subLockWidgetMsg();
    }
    if (setup.b_PreviewDummyContFlg) {
        // Marking the dummy screen as current means the next viewWillAppear takes the non-camera
        // branch: it clears the dummy flag and re-arms the volume shutter.
        setup.i_Proc = ScreenProcDummy;
        presentDummyViewController();
    }
}

bool ViewController::prefersStatusBarHidden() const { return hidesStatusBar(capture.i_Device); }

// System edge gestures are deferred only while a recording is flagged.
bool ViewController::preferredScreenEdgesDeferringSystemGestures() const { return video.b_RecFlg; }

void ViewController::timerOrient() {
    // While sleeping, orientation is not sampled, but the disk checks below still run.
    if (!setup.b_SleepFlg) subGetOrientation();
    if (setup.i_NowCameraPosi != CameraPosiVideo) {
        subFreeDiskMsgDisp();
        return;
    }
    // One reading of the disk a tick serves the warning and the recording's guard.
    const double free = subFreeDiskGiB();
    subFreeDiskMsgDisp(free);
    subNewVideoTimeCount();
    subRecordingDiskWatch(free);
}

// std::any_cast on a pointer yields null on a type mismatch, so a change with unexpected value
// types is ignored. A volume change needs both the old and the new value.
void ViewController::observeValueForKeyPath(const std::string& keyPath, const KeyValueChange& change) {
    if (keyPath == "adjustingFocus") {
        if (const bool* adjusting = std::any_cast<bool>(&change.newValue)) adjustingFocusChanged(*adjusting);
    } else if (keyPath == "outputVolume") {
        const float* oldValue = std::any_cast<float>(&change.oldValue);
        const float* newValue = std::any_cast<float>(&change.newValue);
        if (oldValue && newValue) outputVolumeChanged(*oldValue, *newValue);
    }
}

void ViewController::observeAdjustingFocus() {
    const auto& device = capture.captureDevice;
    if (!device) return;
    // One registration per device: asking again for the same device keeps the one there is.
    if (focus.b_AdjustingFocusNotificationFlg && focus.observedFocusDevice.lock() == device) return;
    focus.observedFocusDevice = device;
    // Assigning the new token replaces the previous observation stored in
    // adjustingFocusObservation.
    setup.adjustingFocusObservation = capture.captureDevice->adjustingFocus().observe(
        [this](const bool& oldValue, const bool& newValue) {
            observeValueForKeyPath("adjustingFocus", KeyValueChange{oldValue, newValue});
        });
    focus.b_AdjustingFocusNotificationFlg = true;
}

// After this, the next observeAdjustingFocus registers even for the same device.
void ViewController::stopObservingAdjustingFocus() {
    setup.adjustingFocusObservation.reset();
    focus.observedFocusDevice.reset();
    focus.b_AdjustingFocusNotificationFlg = false;
}

// No duplicate check here: each call replaces both stored tokens. Only the new output's level
// reaches outputChanged.
void ViewController::observeOutputVolume() {
    if (!services_.audioSession) return;
    setup.outputVolumeObservation = services_.audioSession->outputVolume().observe(
        [this](const float& oldValue, const float& newValue) {
            observeValueForKeyPath("outputVolume", KeyValueChange{oldValue, newValue});
        });
    setup.outputObservation = services_.audioSession->output().observe(
        [this](const media::Output&, const media::Output& output) { outputChanged(output.level); });
}

// Only real switches pass, photo to video or video to photo; a request for the mode already shown
// returns without any work. The volume-change flag is off during the switch and comes back through
// subVolumeChangeProcFlgOn one second later.
void ViewController::subCameraPosiChange(bool toVideo) {
    int newPosi;
    if (toVideo && setup.i_NowCameraPosi == CameraPosiPhoto) {
        newPosi = CameraPosiVideo;
    } else if (!toVideo && setup.i_NowCameraPosi == CameraPosiVideo) {
        newPosi = CameraPosiPhoto;
    } else {
        return;
    }
    setup.i_NowCameraPosi = newPosi;
    volumeShutter.b_VolumeChengeProcFlg = false;
    subCameraPosiChangeSet();
    // The resolution state is deleted before the input device is rebuilt for the new mode.
    subResolutionDelete();
    subInputDeviceChange();
    subSoundInit();
    setup.volumeProcFlgOnTask = services_.loop.postAfter(1.0, [this] { subVolumeChangeProcFlgOn(); });
}

void ViewController::subCameraPosiChangeSet() {
    const bool photo = setup.i_NowCameraPosi == CameraPosiPhoto;
    if (auto& rec = controls.uiButtonRec) {
        // All three events are cleared before binding, so repeated calls never stack actions.
        // Photo binds press-down to a shot and both release events to the burst stop; video binds
        // only a release inside.
        rec->removeActions(ui::ControlEvent::TouchDown);
        rec->removeActions(ui::ControlEvent::TouchUpInside);
        rec->removeActions(ui::ControlEvent::TouchUpOutside);
        if (photo) {
            rec->setBackgroundImage(ui::imageNamed(controls.skin.skinImgShutterPhoto));
            rec->addAction(ui::ControlEvent::TouchDown, [this](ui::Control&) { actBtnRecPhoto(); });
            rec->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnRecPhotoStop(); });
            rec->addAction(ui::ControlEvent::TouchUpOutside, [this](ui::Control&) { actBtnRecPhotoStop(); });
        } else {
            rec->setBackgroundImage(ui::imageNamed(controls.skin.skinImgShutterVideoOff));
            rec->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { actBtnRec(); });
        }
        // Left disabled. timerVideoButton and captureOutputDidStartRecording are the places shown
        // that enable it again.
        rec->setEnabled(false);
    }
    // The recording time shows only in video, and the self-timer button only in photo.
    if (controls.uiLabelRecTime) controls.uiLabelRecTime->setHidden(photo);
    if (controls.uiButtonSelfTimer) controls.uiButtonSelfTimer->setHidden(!photo);

    subFreeDiskMsgDisp();
    // The four zoom controls are shown in both modes; a null entry is skipped.
    for (ui::View* v : {static_cast<ui::View*>(controls.uiSliderZoom.get()), static_cast<ui::View*>(controls.uiZoomBack.get()),
                        static_cast<ui::View*>(controls.uiButtonZoomPlus.get()),
                        static_cast<ui::View*>(controls.uiButtonZoomMinus.get())}) {
        if (v) v->setHidden(false);
    }
    // Persisted here, and read back by viewWillAppear at the next launch.
    SettingFile::setSettingCameraPosi(setup.i_NowCameraPosi);
    subCameraPosiAudio(setup.i_NowCameraPosi);
}

void ViewController::subCameraPosiAudio(int cameraPosi) {
    if (!services_.audioSession) return;
    // Photo mode uses the ambient category; every other position uses play-and-record, which the
    // movie's audio needs.
    services_.audioSession->setCategory(cameraPosi == CameraPosiPhoto ? capture::AudioCategory::Ambient
                                                                      : capture::AudioCategory::PlayAndRecord);
}

}  // namespace camera
