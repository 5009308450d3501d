// Capture session and device configuration: building the pipeline, the complete reconfiguration
// for the current mode, side, lens and resolution, and the session's start, stop and recovery.
#include <algorithm>
#include <cmath>

#include "app/camera/CaptureMapping.h"
#include "app/camera/FormatPick.h"
#include "app/camera/FrameDurations.h"
#include "app/camera/ResolutionLabel.h"
#include "app/camera/ViewController.h"
#include "app/camera/ZoomLimits.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "platform/ui/alert.h"

namespace camera {

namespace {

// Restarts after runtime errors before the screen gives up and tells the user, and the first
// back-off (doubled for each further restart).
constexpr int kMaxRuntimeErrorRestarts = 3;
constexpr double kFirstRestartDelay = 0.5;
// A session that has run this long without an error earns a fresh set of restarts.
constexpr double kStableRunSeconds = 10.0;

// Notifications come from the shared centre, so the payload must be a SessionEvent for this very
// session. Any other payload type makes the pointer form of any_cast return null, and the event is
// ignored.
bool isOurSession(const core::Notification& n, const capture::Session* session) {
    const auto* event = std::any_cast<capture::SessionEvent>(&n.payload);
    return event != nullptr && event->session == session;
}

}  // namespace

void ViewController::subSetPlatform() {
    const DeviceModel model = deviceModelFromIdentifier(services_.deviceProfile.modelIdentifier);
    capture.i_Device = model.i_Device;
    // The tele flag is only ever raised here, never cleared, so a true value set earlier survives
    // a model without it.
    if (model.b_TeleLensRitu5) capture.b_TeleLensRitu5 = true;
    capture.b_iPhone15ProFlg = model.b_iPhone15ProFlg;
}

void ViewController::subSetCaptureSkipCount() { capture.i_captureSkipCnt = 3; }

// The microphone check runs first so that b_MicEnableFlg is settled before any configuration. The
// session, both outputs and the runner are built next, and the runner shares the session's queue.
void ViewController::subInitCaptureDevice() {
    capture.b_MicEnableFlg = subMicAccessCheck();

    capture._captureSession = std::make_shared<capture::Session>(services_.loop, services_.center);
    capture.videoOutput = std::make_shared<capture::VideoDataOutput>();
    capture.movieFileOutput = std::make_shared<capture::MovieFileOutput>(&services_.loop);
    capture.sessionRunner = std::make_shared<SessionRunner>(capture._captureSession, capture.sessionQueue);

    subLensDeviceType();

    // The observers keep the raw session pointer only to compare it with each event's session.
    const capture::Session* session = capture._captureSession.get();
    capture.sessionStartObserver =
        services_.center.addObserver(capture::kSessionDidStartRunning, [this, session](const core::Notification& n) {
            if (isOurSession(n, session)) sessionRuntimeStart();
        });
    capture.sessionStopObserver =
        services_.center.addObserver(capture::kSessionDidStopRunning, [this, session](const core::Notification& n) {
            if (isOurSession(n, session)) sessionRuntimeStop();
        });

    subChangeViewCreate();
    // The first configuration waits 1.5 s when b_ToDayCenterStartFlg is set (subGetAppGroup sets
    // it for a "photo" or "video" hand-off), and 0.2 s otherwise.
    scheduleInputDeviceChange(setup.b_ToDayCenterStartFlg ? 1.5 : 0.2);
}

void ViewController::subInputDeviceChange() {
    // A reconfiguration now makes one still waiting redundant: a quick action at launch would
    // otherwise configure the session at once and again when the first delayed one comes due.
    capture.pendingInputDeviceChange.cancel();
    subInputDeviceChangeSub();
}

// pendingSwitchFromDev is cleared both when the task is scheduled and again when it fires.
// subInputDeviceChange then cancels the handle of the task that is already running before it
// reconfigures.
void ViewController::scheduleInputDeviceChange(double delay) {
    capture.pendingSwitchFromDev.reset();
    capture.pendingInputDeviceChange = services_.loop.postAfter(delay, [this] {
        capture.pendingSwitchFromDev.reset();
        subInputDeviceChange();
    });
}

namespace {

// The device for one request of the lens rules, or null when that way finds none.
std::shared_ptr<capture::Device> findDevice(const DeviceRequest& request, const capture::CameraSystem& system,
                                            const std::optional<capture::DiscoverySession>& backDiscovery) {
    const capture::DeviceType type = toCaptureType(request.type);
    switch (request.kind) {
        // A fresh discovery is scanned to the end, so when several front devices match, the last
        // one listed wins.
        case DeviceRequest::Kind::LastFront: {
            capture::DiscoverySession front(system, {type}, capture::MediaType::Video, capture::Position::Unspecified);
            std::shared_ptr<capture::Device> found;
            for (const auto& d : front.devices()) {
                if (d && d->position() == capture::Position::Front) found = d;
            }
            return found;
        }
        // Both First… kinds use the stored back discovery and find nothing when there is none.
        // DefaultBackOfType asks the system instead.
        case DeviceRequest::Kind::FirstBackOfType:
            if (!backDiscovery) return nullptr;
            for (const auto& d : backDiscovery->devices()) {
                if (d && d->position() == capture::Position::Back && d->deviceType() == type) return d;
            }
            return nullptr;
        case DeviceRequest::Kind::DefaultBackOfType: return system.defaultDevice(type, capture::Position::Back);
        case DeviceRequest::Kind::FirstBack:
            if (!backDiscovery) return nullptr;
            for (const auto& d : backDiscovery->devices()) {
                if (d && d->position() == capture::Position::Back) return d;
            }
            return nullptr;
    }
    // Reached only for a kind outside the enumerators.
    return nullptr;
}

// Back devices come out in discovery order. Devices toLensType cannot map are dropped, and no
// discovery gives an empty list.
std::vector<DeviceType> backTypesOf(const std::optional<capture::DiscoverySession>& discovery) {
    std::vector<DeviceType> types;
    if (!discovery) return types;
    for (const auto& d : discovery->devices()) {
        if (!d || d->position() != capture::Position::Back) continue;
        if (auto t = toLensType(d->deviceType())) types.push_back(*t);
    }
    return types;
}

}  // namespace

// Rebuilds the whole session for the current position (photo or video), side, lens and resolution
// row. Inputs and outputs change only between beginConfiguration and commitConfiguration. Each
// early return after beginConfiguration commits first, so a configuration is never left open.
void ViewController::subInputDeviceChangeSub() {
    auto& session = capture._captureSession;
    // Without a session or camera system nothing is touched, not even a running session.
    if (!session || !services_.cameraSystem) return;
    const auto posi = static_cast<CameraPosi>(setup.i_NowCameraPosi);
    const auto dev = static_cast<CameraDev>(setup.i_CameraDev);
    const bool photo = posi == CameraPosiPhoto;

    // 1. Focus observation of the device about to go.
    if (focus.b_AdjustingFocusNotificationFlg && capture.captureDevice &&
        capture.captureDevice->isFocusModeSupported(capture::FocusMode::ContinuousAutoFocus)) {
        stopObservingAdjustingFocus();
    }
    // 2.-4. Stop and take everything off the session.
    subCaptureStop();
    // A full reconfiguration gets a fresh restart budget, and the error alert may be shown again.
    capture.runtimeErrorRestarts = 0;
    capture.runtimeErrorAlertShown = false;
    session->beginConfiguration();
    if (capture.videoInput) session->removeInput(capture.videoInput);
    if (capture.audioInput) session->removeInput(capture.audioInput);
    session->removeOutput(capture.videoOutput);
    session->removeOutput(capture.movieFileOutput);
    // The inputs hold their devices open; let them go before the next one is opened.
    capture.videoInput.reset();
    capture.audioInput.reset();
    // 5. Torch off.
    exposure.b_FlashMode = false;
    subFlashSet();
    // 6.-7. The video device.
    capture.captureDevice.reset();
    const std::vector<DeviceType> backTypes = backTypesOf(capture.videoDeviceDiscoverySession);
    const LensContext lensContext{dev, lens.b_LensAutoFlg, static_cast<int>(SettingFile::getLensSelect()),
                                  lens.i_LensDeviceType, capture.i_Device};
    // The lens rules' requests are tried in order, and the first one that finds a device wins. If
    // none finds one, captureDevice stays null and the failure path below runs.
    for (const DeviceRequest& request : captureDeviceRequests(lensContext, backTypes)) {
        capture.captureDevice = findDevice(request, *services_.cameraSystem, capture.videoDeviceDiscoverySession);
        if (capture.captureDevice) break;
    }
    // 8.-9. Its input; no device at all is the same failure as an input that cannot be made.
    if (capture.captureDevice) {
        capture.videoInput = capture::DeviceInput::create(*services_.cameraSystem, capture.captureDevice).input;
    }
    // A failed addInput also leaves videoInput null, commits, and shows the camera-access alert
    // with its Settings button.
    if (!capture.videoInput || !session->addInput(capture.videoInput)) {
        capture.videoInput.reset();
        session->commitConfiguration();
        subCameraNonMsg();
        return;
    }
    // The rest of this pass uses this local reference to the chosen device.
    const std::shared_ptr<capture::Device> device = capture.captureDevice;
    // 10. Outputs.
    if (photo) {
        // Photo mode feeds each frame to captureOutput. Video mode instead adds the movie output
        // when the session accepts it.
        capture.videoOutput->setSampleBufferDelegate([this](const capture::VideoFrame& frame) { captureOutput(frame); });
        if (session->canAddOutput(capture.videoOutput)) session->addOutput(capture.videoOutput);
    } else {
        subNewVideoSetting();
    }
    // 11. The row.
    const ResoRow* chosen = subResolutionChoose();
    const std::optional<ResoRow> row = chosen ? std::optional<ResoRow>(*chosen) : std::nullopt;
    // 12.-13.
    subFlashDisp(dev == CameraDevBack);
    const float initialLimit = initialZoomMax(lens.b_LensAutoFlg, dev, posi);
    capture.f_ZoomMax = initialLimit;
    capture.b_ZoomQualityFlg = SettingFile::getZoomQuality();
    // These are zeroed so that, when the preset cannot be set and the block below is skipped, they
    // stay 0. f_ZoomMax then stays at initialLimit.
    capture.i_VideoOrgWidth = 0;
    capture.i_FrameRate = 0;
    // 14.-19. Preset, format and frame durations.
    if (session->canSetSessionPreset(capture::SessionPreset::InputPriority)) {
        session->setSessionPreset(capture::SessionPreset::InputPriority);
        const std::vector<capture::Format>& formats = device->formats();
        std::optional<FormatPick> pick;
        if (row) {
            const std::vector<CaptureFormatInfo> infos = toFormatInfos(formats);
            pick = pickFormat(*row, infos, FormatPickContext{capture.i_Device, posi, dev});
        }
        // The pick's index must address device->formats(). An absent or out-of-range pick commits
        // and shows the resolution alert, and the session is not started.
        if (!pick || pick->index >= formats.size()) {
            session->commitConfiguration();
            subResoNonMsg();
            return;
        }
        // The capture fields are filled before the device lock is tried. A failed lock still
        // leaves them set, but the device keeps its old format.
        capture.i_VideoOrgWidth = pick->width;
        capture.i_VideoOrgHeight = pick->height;
        capture.i_VideoWidth = row->SaveW;
        capture.i_VideoHeight = row->SaveH;
        capture.f_VideoResoUp = row->ResoUp;
        capture.i_FrameRate = runFrameRate(row->SaveFps, pick->maxFrameRate);
        capture.i_VideoMic = row->Mic;
        capture.b_MaxResolutionFlg = pick->b_MaxResolutionFlg;
        capture.f_ZoomMax = zoomMax(initialLimit, pick->maxZoomFactor, lens.b_LensAutoFlg, dev,
                                    static_cast<int>(SettingFile::getLensSelect()));
        subMovieViewMove(capture.i_VideoOrgWidth, capture.i_VideoOrgHeight);
        subLensTeleRitu(pick->fieldOfView);

        if (device->lockForConfiguration()) {
            device->setActiveFormat(formats[pick->index]);
            // With no durations for this rate and position, only the format changes and the device
            // keeps its current frame durations.
            if (const auto durations = frameDurations(capture.i_FrameRate, posi)) {
                device->setActiveVideoMaxFrameDuration({durations->maxDuration.value, durations->maxDuration.timescale});
                device->setActiveVideoMinFrameDuration({durations->minDuration.value, durations->minDuration.timescale});
            }
            device->unlockForConfiguration();
        }
        if (photo) {
            if (controls.uiLabelResolution1) {
                controls.uiLabelResolution1->setText(photoResolutionLabel(capture.i_VideoWidth, capture.f_VideoResoUp));
            }
        } else {
            subResoVideoLabelSet();
        }
    }
    // 20.-21.
    if (photo) {
        // Photo and video both set the session-wide stabilisation. Photo always asks for mode 1,
        // and video follows b_StabilizaMode.
        subStabilizaSetPhoto(1);
    } else {
        subStabilizaSet(capture.b_StabilizaMode ? 1 : 0);
    }
    // The slider spans 1.0 to the limit worked out above. The lens block further down resets its
    // value to the minimum except in auto-lens mode on the back side.
    if (controls.uiSliderZoom) {
        controls.uiSliderZoom->setMinimumValue(1.0);
        controls.uiSliderZoom->setMaximumValue(capture.f_ZoomMax);
    }
    // 22. The microphone. A failure skips it for this configuration only.
    capture._microphone.reset();
    // Sound is added only when access was allowed at start-up, the mic mode is on and the row asks
    // for it (Mic == 1). i_VideoMic is not zeroed above, so when the preset block was skipped it
    // keeps the previous pass's value.
    if (capture.b_MicEnableFlg && capture.b_MicMode && capture.i_VideoMic == 1) {
        capture._microphone = services_.cameraSystem->defaultAudioDevice();
        if (capture._microphone) {
            capture.audioInput = capture::DeviceInput::create(*services_.cameraSystem, capture._microphone).input;
        }
        // The checks short-circuit. The first failure drops audioInput, and the session is
        // committed without sound.
        if (!capture.audioInput || !session->canAddInput(capture.audioInput) || !session->addInput(capture.audioInput)) {
            capture.audioInput.reset();
        }
    }
    // 23.-24.
    subSmoothAutoFocusSet(!photo);
    // Smooth autofocus is set just before the commit: on for video, off for photo.
    session->commitConfiguration();
    // 25. Lens buttons.
    if (lens.b_LensAutoFlg) {
        // In auto-lens mode the back side gets the auto-zoom buttons, while the front side hides
        // the lens buttons and resets the zoom.
        if (dev == CameraDevBack) {
            subLensAutoZoomDispInit();
        } else {
            subLensAutoDrawButtonLensHidenSub(true);
            if (controls.uiSliderZoom) controls.uiSliderZoom->setValue(controls.uiSliderZoom->minimumValue());
        }
    } else {
        subDrawButtonLens();
        subDrawButtonLensHiden();
        if (controls.uiSliderZoom) controls.uiSliderZoom->setValue(controls.uiSliderZoom->minimumValue());
    }
    // 26. Start.
    if (!capture.sessionRunner->isRunning()) {
        // The runtime-error observer is attached only when the runner is not running.
        // subCaptureStop at the top of this pass dropped the previous one, so exactly one observer
        // watches each start.
        const capture::Session* s = session.get();
        capture.sessionRuntimeErrorObserver =
            services_.center.addObserver(capture::kSessionRuntimeError, [this, s](const core::Notification& n) {
                if (isOurSession(n, s)) sessionRuntimeError();
            });
        // The preview layer is created once, on the first start.
        if (!preview.videoPreviewLayer) {
            subPreviewLayerCreate();
            subSleepBlackViewStart(0.0);
        }
        subCaptureStart();
    }
    // 27.-30.
    if (dev == CameraDevFront && focus.uiFocusView) focus.uiFocusView->setAlpha(0);
    subReturnCameraDisplay();
    exposure.b_AeLock = false;
    subExposureModeSet(false);
    // Torch support is read from the new device each pass, and the flash button is hidden where
    // the device has none.
    exposure.b_FlashEnable = device->isTorchModeSupported(capture::TorchMode::On);
    if (controls.uiButtonFlash) controls.uiButtonFlash->setHidden(!exposure.b_FlashEnable);
    // 31. The shutter comes back on the timer's first tick.
    if (controls.uiButtonRec) {
        // If the button timer already runs, the button stays enabled. Otherwise it is disabled and
        // the 0.1 s repeating timer takes over.
        controls.uiButtonRec->setEnabled(true);
        if (!shutter.videoButtonTimer.isValid()) {
            controls.uiButtonRec->setEnabled(false);
            shutter.videoButtonTimer = services_.loop.scheduleRepeating(0.1, [this] { timerVideoButton(); });
        }
    }
    // 32.
    if (!library.b_PHAssetObserverFlg) {
        // The flag makes the library authorisation run once per controller, not once per
        // reconfiguration.
        subDevicePhotoLibAuthorization();
        library.b_PHAssetObserverFlg = true;
    }
}

// A single OK button whose text is used as it stands, with no action beyond closing.
void ViewController::subResoNonMsg() {
    ui::Alert alert(app::localized("Reso_Non_Title"), app::localized("Reso_Non_Msg"));
    alert.addAction({"OK", ui::AlertActionStyle::Default, {}});
    presentAlert(std::move(alert));
}

void ViewController::subCaptureStart() {
    if (capture.sessionRunner) capture.sessionRunner->start();
}

// The shutter frames are cleared even without a runner. The error observer and both pending tasks
// are dropped before stopping, so a restart queued earlier cannot start the session again after
// the stop.
void ViewController::subCaptureStop() {
    subShutterFramesClear();
    if (!capture.sessionRunner) return;
    capture.sessionRuntimeErrorObserver.reset();
    capture.runtimeErrorRestartTask.cancel();
    capture.stableRunTask.cancel();
    capture.sessionRunner->stop();
}

void ViewController::sessionRuntimeError() {
    if (!capture.sessionRunner) return;
    // An error within the stable-run window cancels the count reset, so repeated errors keep using
    // up the budget.
    capture.stableRunTask.cancel();
    // The picture froze: keep it covered until the session runs again.
    subSleepBlackViewStart(0.0);
    // Once the budget is spent, no restart is queued. The alert shows once until a reconfiguration
    // clears runtimeErrorAlertShown.
    if (capture.runtimeErrorRestarts >= kMaxRuntimeErrorRestarts) {
        capture.runtimeErrorRestartTask.cancel();
        if (!capture.runtimeErrorAlertShown) {
            capture.runtimeErrorAlertShown = true;
            ui::Alert alert(app::localized("Camera_Error_Title"), app::localized("Camera_Error_Msg"));
            alert.addAction({"OK", ui::AlertActionStyle::Default, {}});
            presentAlert(std::move(alert));
        }
        return;
    }
    // The delay is 0.5 s × 2^restarts. Restarts 0, 1 and 2 wait 0.5 s, 1 s and 2 s, and a fourth
    // error, with the count at 3, shows the alert instead.
    const double delay = kFirstRestartDelay * std::pow(2.0, capture.runtimeErrorRestarts);
    ++capture.runtimeErrorRestarts;
    capture.runtimeErrorRestartTask = services_.loop.postAfter(delay, [this] {
        if (capture.sessionRunner) capture.sessionRunner->restart();
    });
}

void ViewController::sessionRuntimeStart() {
    // subStartRunningProc is posted through a weak reference, so it is skipped if the controller
    // is gone by then.
    services_.loop.post([weak = weakSelf()] {
        if (auto self = weak.lock()) self->subStartRunningProc();
    });
    // If no error cancels this task within 10 s, the restart count goes back to 0.
    capture.stableRunTask = services_.loop.postAfter(kStableRunSeconds, [this] { capture.runtimeErrorRestarts = 0; });
}

// Stop events are observed but change nothing.
void ViewController::sessionRuntimeStop() {}

void ViewController::subSmoothAutoFocusSet(bool on) {
    const auto& device = capture.captureDevice;
    // Without a device or a configuration lock, nothing is changed.
    if (!device || !device->lockForConfiguration()) return;
    if (device->isSmoothAutoFocusSupported()) device->setSmoothAutoFocusEnabled(on);
    device->unlockForConfiguration();
}

void ViewController::subStabilizaSet(int mode) {
    // Stabilisation applies to what the session's outputs receive; in video mode that is the movie.
    if (capture._captureSession) {
        // Mode 1 selects standard stabilisation, and any other value turns it off.
        capture._captureSession->setPreferredVideoStabilizationMode(mode == 1 ? capture::StabilizationMode::Standard
                                                                              : capture::StabilizationMode::Off);
    }
}

void ViewController::subStabilizaSetPhoto(int mode) { subStabilizaSet(mode); }

// Ends the screen's capture work: the session with its pending restart tasks, motion updates, the
// library observer, the orientation timer and the volume-button shutter.
void ViewController::subProcEnd() {
    subCaptureStop();
    subCMMotion_End();
    library.photoLibraryObserver.reset();
    if (setup.orientTimer.isValid()) setup.orientTimer.invalidate();
    subVolumeChangeShutterStop();
}

}  // namespace camera
