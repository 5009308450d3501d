#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/camera/screen/CameraServices.h"
#include "app/camera/alerts/AlertCatalogue.h"
#include "app/camera/rules/LaunchChoice.h"
#include "app/camera/state/AlertsState.h"
#include "app/camera/state/AppStateState.h"
#include "app/camera/state/CaptureState.h"
#include "app/camera/state/ControlsState.h"
#include "app/camera/state/ExposureState.h"
#include "app/camera/state/FocusState.h"
#include "app/camera/state/LensState.h"
#include "app/camera/state/LibraryState.h"
#include "app/camera/state/ManualState.h"
#include "app/camera/state/PhotoSaveState.h"
#include "app/camera/state/PresentationState.h"
#include "app/camera/state/PreviewState.h"
#include "app/camera/state/ResolutionState.h"
#include "app/camera/state/RotationState.h"
#include "app/camera/state/SelfTimerState.h"
#include "app/camera/state/SetupState.h"
#include "app/camera/state/ShutterState.h"
#include "app/camera/state/VideoState.h"
#include "app/camera/state/VolumeShutterState.h"
#include "app/camera/state/ZoomState.h"
#include "platform/capture/frame.h"
#include "platform/media/jpeg_metadata.h"
#include "platform/photos/library_change.h"
#include "platform/ui/alert.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view_controller.h"

namespace camera {

// An observed property's change, as the dispatcher hands it on.
struct KeyValueChange {
    std::any oldValue;
    std::any newValue;
};

// The camera screen. Its methods are split over ViewController_<Concern>.cpp, one file per
// concern; its state is one struct per concern (app/camera/state/). The state is public so that
// the concerns' files and the tests read it by the same names.
class ViewController : public ui::ViewController {
public:
    explicit ViewController(CameraServices services);
    ~ViewController() override;

    const CameraServices& services() const { return services_; }
    // A weak handle for callbacks that may outlive the screen (animations, alerts).
    std::weak_ptr<ViewController> weakSelf();

    // ---- State, one struct per concern
    SetupState setup;
    CaptureState capture;
    PreviewState preview;
    ControlsState controls;
    AppStateState appState;
    ResolutionState resolution;
    LensState lens;
    ZoomState zoom;
    FocusState focus;
    ExposureState exposure;
    ManualState manual;
    ShutterState shutter;
    PhotoSaveState photoSave;
    VideoState video;
    VolumeShutterState volumeShutter;
    SelfTimerState selfTimer;
    RotationState rotation;
    LibraryState library;
    AlertsState alerts;
    PresentationState presentation;

    // ---- Set-up and hand-back (ViewController_Setup.cpp)
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override;
    // Light text over the dark preview, where the status bar shows.
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::Light; }
    // All edges while recording, none otherwise.
    bool preferredScreenEdgesDeferringSystemGestures() const;
    void timerOrient();
    // The one dispatcher of observed properties: "adjustingFocus" (bool) and "outputVolume" (float).
    void observeValueForKeyPath(const std::string& keyPath, const KeyValueChange& change);
    void subCameraPosiChange(bool toVideo);
    void subCameraPosiChangeSet();
    void subCameraPosiAudio(int cameraPosi);
    // Starts observing the focus of the current device (the focus owner calls it).
    void observeAdjustingFocus();
    void stopObservingAdjustingFocus();
    void observeOutputVolume();

    // ---- Capture session and device configuration (ViewController_Capture.cpp)
    void subSetPlatform();
    void subSetCaptureSkipCount();
    void subInitCaptureDevice();
    void subInputDeviceChange();
    void subInputDeviceChangeSub();
    void subCaptureStartWithObservers();
    void subShutterRearm();
    // Runs subInputDeviceChange after `delay` seconds, replacing one still pending.
    void scheduleInputDeviceChange(double delay);
    void subResoNonMsg();
    void subCameraErrorMsg();
    void subCaptureStart();
    void subCaptureStop();
    void sessionRuntimeError();
    void sessionRuntimeStart();
    void sessionRuntimeStop();
    void subSmoothAutoFocusSet(bool on);
    void subStabilizaSet(int mode);
    void subStabilizaSetPhoto(int mode);
    void subProcEnd();

    // ---- Preview layer and covers (ViewController_Preview.cpp)
    void subChangeViewCreate();
    void subSleepBlackViewStart(double seconds);
    void subSleepBlackViewEnd();
    void subPreviewLayerCreate();
    // The picture goes with the camera: nothing of it is left to show, as before the first start.
    void subPreviewLayerRemove();
    void subPreviewLayerChange();
    void subMovieViewMove(int formatWidth, int formatHeight);
    void subGridViewSet();
    void subStartRunningProc();
    sys::ApplicationState subGetAplicationState() const;

    // ---- On-screen controls and skin (ViewController_Controls.cpp)
    void subSetOpeControll1();
    void subSkinImageNameSet();
    void subSetOpeControllHight();
    void subSetOpeControll2();
    void subSetOpeControll4();
    void subSetOpeControllDispatch();
    void subRecDisp(bool recording);
    // Free space on the library's disk in GiB: the services' reading when given, else the disk's.
    double subFreeDiskGiB() const;
    // The low-space warning of video mode; `freeGiB` is a reading already taken, else one is taken.
    void subFreeDiskMsgDisp(std::optional<double> freeGiB = std::nullopt);
    void actBtnChange();

    // ---- Application states and quick actions (ViewController_AppState.cpp)
    void sub3DTouchInit();
    void applicationWillResignActiveNotification();
    void applicationDidEnterBackgroundNotification();
    void applicationWillEnterForegroundNotification();
    void applicationDidBecomeActiveNotification();
    void applicationDidReopenNotification();
    void subLaunchChoiceApply(const CameraChoice& wanted);

    // ---- Launch hand-offs, remote switches, analytics (ViewController_Launch.cpp)
    // Through the services' seams.
    std::string subGetAppGroup();
    void subRemoteConfigInit();
    void subRemoteConfigNetFetch();
    long subRemoteConfigGet_LockWidgetGuide() const;
    bool subRemoteConfigGet_ReviewSwich() const;
    bool subRemoteConfigGet_RWriteSwich() const;
    void subAnalyticsAppDisp(int kind);
    void subAnalyticsLockWidgetGuide();
    void subAnalyticsVolumePhoto(bool byVolumeButton);
    void subAnalyticsVolumeVideo(bool byVolumeButton);

    // ---- Shutter and photo saving (ViewController_Shutter.cpp, ViewController_PhotoSave.cpp)
    void subSoundInit();
    void subSoundPlay();
    void subSoundPlayPhoto(bool unused);
    void subShutterViewDisp();
    void subShutterViewNoDisp();
    void actBtnRecPhoto();
    void actBtnRecPhotoStop();
    // The shot trigger: what actBtnRec does in photo mode.
    void subShutterShot();
    void timerBurst();
    void timerVideoButton();
    // Frames of the video data output, on the main loop.
    void captureOutput(const capture::VideoFrame& frame);
    // Capture stops: the kept frames go, and a wanted shot that no frame will take is dropped.
    void subShutterFramesClear();
    // Composes the frame into the photo, writes the temporary JPEG and asks the library for it.
    void subPhotoSave(const media::Image& frame);
    media::Image subImageSquareCut(const media::Image& img);
    // The latest fix when there is one.
    std::optional<media::GpsPosition> subGetGpsDic();
    // Retry 1 to 5 of the library request for the temporary photo.
    void subPhotoSaveRetry(const std::string& path, int retry);
    void subPhotoSaveEnd(const std::string& path);
    // The temporary JPEG could not be written; `systemError` is the errno of the failed file
    // operation (0 when none): a refusal says the folder may not be written, anything else asks
    // for free storage.
    void subPhotoWriteErrorMsg(int systemError = 0);
    // The photo-library alert after the last failed library request of a photo: why it failed
    // when the cause is known (no room, a folder not writable, a damaged library), else access.
    void subPhotosNonMsg(photos::ErrorCode cause);

    // ---- Video (ViewController_Video.cpp)
    // Start or stop of a recording in video mode; the shot trigger in photo mode.
    void actBtnRec();
    void subNewVideoSetting();
    void subNewVideoRecStart();
    void subNewVideoRecStop();
    // Free space is below what a recording must leave on the disk.
    static bool subRecordingSpaceLow(double freeGiB);
    // On the screen's timer during a recording: stops it, as the stop press does, when space runs low.
    void subRecordingDiskWatch(double freeGiB);
    // Documents/output_TarvoCam.mov, where a movie is recorded until the library takes it.
    std::string subRecTempFile() const;
    // tmp/output_Moxelta.mov, where earlier versions recorded.
    std::string subRecTempFile_Old() const;
    // Deletes the temporary movie and its fragments file.
    void subVideoTempFileDelete();
    // Before a recording: a movie left there that plays was never saved, and is moved beside for
    // the recovery to offer; only what holds nothing playable is deleted.
    void subVideoTempFileSetAside();
    int subOrientationGetVideoOrient() const;
    void subVideoRecodeTimeStart();
    void subVideoRecodeTimeCount();
    void subNewVideoTimeCount();
    void subVideoRecDisp(bool recording);
    void subMovieSaveDispStart();
    void subMovieSaveDispStop();
    // The movie's location: the latest fix when movie GPS tagging is on.
    std::optional<photos::Location> subNewVideoSetLocation() const;
    // Renews s_NextVideoFileName from the newest library asset's file name.
    void subCreateNextFileName(const photos::Asset& asset);
    void subVideoRecordingErrorMsg(long code);
    void subNewVideoIosStopMsg();
    // The movie output's messages about the current recording, on the main loop.
    void captureOutputDidStartRecording(const std::string& path);
    void captureOutputDidFinishRecording(const std::string& path, const std::optional<capture::RecordingError>& error);
    // One library request for the finished movie, and its answer.
    void subNewVideoSave();
    void subNewVideoSaveResult(bool success, photos::ErrorCode cause);
    // The end of every finish: background task, cover, alerts, b_RecNowProc.
    void subNewVideoSaveEnd();

    // ---- Rotation (ViewController_Rotation.cpp)
    void subGetOrientation();
    // Turns the nine pictures to orientationNow in a 0.2 s animation.
    void subSetPartsOrient();

    // ---- Mode chooser and presentations (ViewController_Presentation.cpp)
    void actBtnSetting();
    void actBtnPosiChange();
    // The mode chooser's choice (0 video, 1 photo): closes it and switches the mode 0.1 s later.
    void posiSelect(ui::View& chooser, int posiIdx);
    void subTutorialInit1Disp();
    void subTutorialClose();
    void subLockWidgetMsg();
    // Presents the placeholder controller that dismisses itself at once.
    void presentDummyViewController();

    // ---- Library and recovery (ViewController_Library.cpp, ViewController_Recovery.cpp)
    void tapNewImageViewTap();
    bool subNewImageViewTapCheck();
    void subNewImageViewTap();
    void subImagePickerDisp();
    void subImagePickerWaitStart();
    void subImagePickerWaitStop();
    void subDevicePhotoLibAuthorization();
    void subPHAssetObserverStart();
    // A library change; the observer hands it over from the library's queue to the main loop.
    void photoLibraryDidChange(const photos::LibraryChange& change);
    // Newest asset: count, thumbnail (unless nameOnly) and the next movie name.
    void subGetPHAssetNew(bool nameOnly);
    void subUpdateImageViewWithPHAsset(const photos::Asset& asset);
    void subPHAssetDispAnime();
    // A shot or the end of a recording: the thumbnail dims until the new asset arrives.
    void subNewImageBlack();
    // A save finally failed, so no asset is coming: the thumbnail lights and opens again.
    void subNewImageSaveFailed();
    bool subMicAccessCheck();
    void subMicAccessCheck2();
    // The camera is not opened before the user allowed it: true while it is still being asked
    // for; the answer brings another complete reconfiguration.
    bool subCaptureAccessWait();
    // The microphone is asked for when a movie session first wants it; the picture does not wait
    // for the answer, and an allowed microphone then joins the session (subMicrophoneAdd).
    void subMicAccessAsk();
    // The microphone joins the configured movie session; during a recording it waits for the
    // save's end, so that the running movie is not cut.
    void subMicrophoneAdd();
    void subMicNonMsg();
    void subCameraNonMsg();
    void subPhotoCaptureErrorMsg(int code);
    void subSaveErrorMsg();
    void subSaveEndMsg();
    // Every alert of the screen comes from the catalogue and goes through here: queued behind the
    // one shown, also while another screen is in front, and kept until a window can show it.
    void subAlertShow(AlertId id, std::function<void(AlertButtonRole)> onButton = {},
                      const std::string& messageSuffix = {});
    // Shows what waits, unless no window is there yet or a presentation is running.
    void subAlertsShowPending();
    // File steps of the settings migration.
    void subPhotoOldRecoveryRemove();
    void subNewVideoRecoveryFileMove();
    // True: no leftover movie to offer (go on); false: a prompt is queued or waiting.
    bool subNewVideoRecovery();
    // True: no leftover photo to offer (go on); false: a prompt is queued or waiting.
    bool subPhotoRecovery();
    void subNewVideoRecoveryMsg();
    void subPhotoRecoveryMsg();
    void subNewMovieSaveRecovery();
    void subPhotoSaveRecovery();
    void subPhotoSaveErrorMsg();
    void subWaitDispStart();
    void subWaitDispStop();

    // ---- Resolution (ViewController_Resolution.cpp)
    void actBtnResolution();
    // The list's choice: closes it, stores the row for the current mode and side, reconfigures.
    void resoSelect(ui::View& list, int resoIdx);
    void subResolutionDelete();
    // Builds the current side's table when empty and chooses its row; null when there is none.
    const ResoRow* subResolutionChoose();
    void subResoVideoLabelSet();

    // ---- Lenses (ViewController_Lens.cpp)
    void subKariIPhone15Pro();
    void subLensDeviceType();
    void subLensTeleRitu(float videoFieldOfView);
    void subLensAutoDrawButtonLensInit();
    void subDrawButtonLens();
    void subDrawButtonLensHiden();
    void subLensAutoDrawButtonLensHidenSub(bool hidden);
    void subDrawButtonLensHidenSub(bool hidden);
    void subLensAutoZoomDispInit();
    void subLensChange(int lensSelect);
    void actBtnLens1();
    void actBtnLens2();
    void actBtnLens3();
    void subLensAutoDrawButtonLens();
    void subLensAutoDrawButtonLensSub(double shownFactor);
    void subLensAutoDrawButtonLensHiden();
    void actBtnLensAuto1();
    void actBtnLensAuto2();
    void actBtnLensAuto3();
    void actBtnLensAuto4();
    // Preset 1 to 4 (0.5x, 1x, 2x, 3x or 5x as shown): the device ramps there at once.
    void subLensAutoZoomChange(int preset);
    // The preset in a short animation of the row.
    void subLensAutoPreset(int preset);

    // ---- Zoom (ViewController_Zoom.cpp)
    void pinchZoom(ui::GestureRecognizer& recognizer);
    void actBtnZoomMinus();
    void actBtnZoomPlus();
    void actBtnZoomStop();
    void actSliderZoom();
    void timerZoom();
    // Ramps the device towards `target` (kept within 1 and f_ZoomMax) and follows it in the slider.
    void subZoomRamp(double target);
    // A held ramp button loses its touch (the application resigns): the ramp and its timer stop.
    void subZoomRampCancel();
    // Back to 1x when the application returns to the foreground.
    void subZoomResetForeground();
    // Runs `change` on the capture device between lockForConfiguration and
    // unlockForConfiguration; false when there is no device, the lock is refused or the change is.
    bool withDeviceConfiguration(const std::function<bool(capture::Device&)>& change);

    // ---- Focus (ViewController_Focus.cpp)
    void subCMMotion_Init();
    void subCMMotion_Start();
    void subCMMotion_Set();
    // The phone turned away from the attitude at the tap; no while no attitude has come.
    bool subCMMotion_Check();
    void subCMMotion_End();
    // Back to automatic focus: a single shot at the centre, then continuous.
    void subReturnCameraDisplay();
    void subInitAutoFocus();
    void subSetFocus(core::Point p);
    void subAutoFocus();
    void tapFocusTap(ui::GestureRecognizer& recognizer);
    bool subTapOkAreaCheck(core::Point p) const;
    void subFocusModeLocked(core::Point p, bool recFlg);
    void timerFocusLock();
    void adjustingFocusChanged(bool adjusting);
    void subFocusViewCreate();
    void subFocusViewDisp(bool show, core::Point p, bool centre);
    void subFocusViewDispAnimeFocus(int step);
    // A point of uiMovieView to the device's point of interest, through the preview's crop.
    core::Point subFocusPointOfInterest(core::Point p) const;

    // ---- Exposure lock, bias and torch (ViewController_Exposure.cpp)
    void actBtnAeLock();
    void subExposureModeSet(bool lock);
    // The lock given up on coming back to the foreground.
    void subExposureLockRelease();
    void subExposureTargetBias(float bias);
    void subExposureTargetBiasReset();
    void actSliderExposureBias();
    void actBtnFlash();
    void subFlashSet();
    void subFlashModeSet(bool on);
    void subFlashDisp(bool show);
    // Follows the current device's torch: a torch that becomes unavailable goes out on screen too.
    void subFlashObserve();

    // ---- Manual panel (ViewController_Manual.cpp)
    void subManualButtonCreate(const core::Rect& frame);
    void actBtnManual();
    void subManualCreate();
    void subManualRemove();
    void subManualClose();
    void actBtnManualAe();
    void actBtnManualWb();
    void actBtnManualAf();
    void subManualSelect(int section);
    void subManualSelectDisp();
    void subManualLockDisp();
    void actBtnManualLock();
    void subManualLockOrUnLock();
    void actSliderManualAe();
    void actSliderManualWb();
    void actSliderManualAf();
    // Each answers whether the device's mode is locked after the request.
    bool subManualAeLock(bool lock);
    bool subManualWbLock(bool lock);
    bool subManualAfLock(bool lock);
    void subManualWhiteBalance(float kelvin);
    void subManualFocusLensPosition(float position);
    void timerManual();
    void subManualTimer();
    void subManualEtcFrameChange(bool up);


    // ---- Volume shutter (ViewController_VolumeShutter.cpp)
    void subVolumeChangeShutterInit();
    // The baseline, from the session (true) or from the hidden slider.
    void subVolumeChangeShutterGet(bool fromSession);
    void subVolumeChangeShutterStart(bool first);
    void subVolumeChangeShutterStop();
    void subVolumeChangeAddObserver();
    void subVolumeChangeProcFlgOn();
    void outputVolumeChanged(float oldValue, float newValue);
    // Another output brings its own level: the new baseline; nothing is taken and nothing is set.
    void outputChanged(float level);
    void subVolumeChangeProc();
    void subVolumeChangeSetMPVolumeInit();
    // The hidden slider's level; 0 when the slider is not there.
    float subVolumeChangeGetMPVolume();
    void subVolumeChangeSetMPVolumeView(float volume);

    // ---- Self-timer (ViewController_SelfTimer.cpp)
    void actBtnSelfTimer();
    // The chooser's choice: closes it, stores the choice and shows its icon.
    void selftimerSelect(ui::View& chooser, int selfIdx);
    void subSelfTimerChange();
    void subSelfTimerStart();
    void subSelfTimerCancel();
    // Disables the controls that could disturb the shot while a countdown runs.
    void subSelfTimerDisp(bool running);
    void timerSelfTimer();
    void subSelfTimerShot();

private:
    bool* subManualSelectedFlag();
    // The slider's thumb and the lock button after a section's lock changed.
    void subManualThumbDisp(const std::shared_ptr<ui::Slider>& slider, bool locked);

    CameraServices services_;
};

}  // namespace camera
