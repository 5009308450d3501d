// Capture session and device configuration: building the pipeline, the complete reconfiguration
// for the current mode, side, lens and resolution, and the session's start, stop and recovery.
#include <algorithm>
#include <cmath>

#include "app/camera/rules/CaptureMapping.h"
#include "app/camera/rules/FormatPick.h"
#include "app/camera/rules/FrameDurations.h"
#include "app/camera/rules/ResolutionLabel.h"
#include "app/camera/screen/ViewController.h"
#include "app/camera/rules/ZoomLimits.h"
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

bool isOurSession(const core::Notification& n, const capture::Session* session) {
    const auto* event = std::any_cast<capture::SessionEvent>(&n.payload);
    return event != nullptr && event->session == session;
}

}  // namespace

void ViewController::subSetPlatform() {
    const DeviceModel model = deviceModelFromIdentifier(services_.deviceProfile.modelIdentifier);
    capture.i_Device = model.i_Device;
    if (model.b_TeleLensRitu5) capture.b_TeleLensRitu5 = true;
    capture.b_iPhone15ProFlg = model.b_iPhone15ProFlg;
}

void ViewController::subSetCaptureSkipCount() { capture.i_captureSkipCnt = 3; }

void ViewController::subInitCaptureDevice() {
    capture.b_MicEnableFlg = subMicAccessCheck();

    capture._captureSession = std::make_shared<capture::Session>(services_.loop, services_.center);
    capture.videoOutput = std::make_shared<capture::VideoDataOutput>();
    capture.movieFileOutput = std::make_shared<capture::MovieFileOutput>(&services_.loop);
    capture.sessionRunner = std::make_shared<SessionRunner>(capture._captureSession, capture.sessionQueue);

    subLensDeviceType();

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
    scheduleInputDeviceChange(setup.b_ToDayCenterStartFlg ? 1.5 : 0.2);
}

void ViewController::subInputDeviceChange() {
    // A reconfiguration now makes one still waiting redundant: a quick action at launch would
    // otherwise configure the session at once and again when the first delayed one comes due.
    capture.pendingInputDeviceChange.cancel();
    subInputDeviceChangeSub();
}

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
        case DeviceRequest::Kind::LastFront: {
            capture::DiscoverySession front(system, {type}, capture::MediaType::Video, capture::Position::Unspecified);
            std::shared_ptr<capture::Device> found;
            for (const auto& d : front.devices()) {
                if (d && d->position() == capture::Position::Front) found = d;
            }
            return found;
        }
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
    return nullptr;
}

std::vector<DeviceType> backTypesOf(const std::optional<capture::DiscoverySession>& discovery) {
    std::vector<DeviceType> types;
    if (!discovery) return types;
    for (const auto& d : discovery->devices()) {
        if (!d || d->position() != capture::Position::Back) continue;
        if (auto t = toLensType(d->deviceType())) types.push_back(*t);
    }
    return types;
}

// ---- Steps of the complete reconfiguration, in the order subInputDeviceChangeSub takes them.

// The focus observer belongs to the device about to go.
void stopObservingOldDevice(ViewController& vc) {
    // Whatever the old device supports: no observation may outlive it.
    vc.stopObservingAdjustingFocus();
    vc.exposure.torchAvailableObservation.reset();
}

// Stops capture and opens a configuration with nothing on the session.
void clearSession(ViewController& vc, capture::Session& session) {
    vc.subCaptureStop();
    vc.capture.runtimeErrorRestarts = 0;
    vc.capture.runtimeErrorAlertShown = false;
    session.beginConfiguration();
    if (vc.capture.videoInput) session.removeInput(vc.capture.videoInput);
    if (vc.capture.audioInput) session.removeInput(vc.capture.audioInput);
    session.removeOutput(vc.capture.videoOutput);
    session.removeOutput(vc.capture.movieFileOutput);
    // The inputs hold their devices open; let them go before the next one is opened.
    vc.capture.videoInput.reset();
    vc.capture.audioInput.reset();
}

// The torch of the old device goes out before the device is let go.
void putTorchOut(ViewController& vc) {
    vc.exposure.b_FlashMode = false;
    vc.subFlashSet();
}

// The device for the side and lens, and its input on the session. False when there is no device
// or its input cannot be made: the same failure for the person using the camera.
// None when the device is in the session; else why not (no device at all, access refused, ...).
capture::ErrorCode openVideoDevice(ViewController& vc, capture::Session& session, capture::CameraSystem& system,
                                   CameraDev dev) {
    auto& cap = vc.capture;
    cap.captureDevice.reset();
    const std::vector<DeviceType> backTypes = backTypesOf(cap.videoDeviceDiscoverySession);
    const LensContext lensContext{dev, vc.lens.b_LensAutoFlg, static_cast<int>(SettingFile::getLensSelect()),
                                  vc.lens.i_LensDeviceType, cap.i_Device};
    for (const DeviceRequest& request : captureDeviceRequests(lensContext, backTypes)) {
        cap.captureDevice = findDevice(request, system, cap.videoDeviceDiscoverySession);
        if (cap.captureDevice) break;
    }
    if (!cap.captureDevice) return capture::ErrorCode::DeviceNotFound;
    capture::DeviceInputResult opened = capture::DeviceInput::create(system, cap.captureDevice);
    cap.videoInput = std::move(opened.input);
    if (!cap.videoInput) return opened.error ? opened.error.code : capture::ErrorCode::MediaServicesFailed;
    if (!session.addInput(cap.videoInput)) {
        cap.videoInput.reset();
        return capture::ErrorCode::MediaServicesFailed;
    }
    return capture::ErrorCode::None;
}

// Photos take frames from the video output; movies go to the movie file output.
void attachOutputs(ViewController& vc, capture::Session& session, bool photo) {
    if (photo) {
        vc.capture.videoOutput->setSampleBufferDelegate(
            [&vc](const capture::VideoFrame& frame) { vc.captureOutput(frame); });
        if (session.canAddOutput(vc.capture.videoOutput)) session.addOutput(vc.capture.videoOutput);
    } else {
        vc.subNewVideoSetting();
    }
}

// The device format, frame rate and zoom limit for the row. False when the session can take a
// format but the device has none for the row. A session without format control keeps its own.
bool applyFormatForRow(ViewController& vc, capture::Session& session, const std::optional<ResoRow>& row,
                       float initialLimit, CameraPosi posi, CameraDev dev) {
    if (!session.canSetSessionPreset(capture::SessionPreset::InputPriority)) return true;
    session.setSessionPreset(capture::SessionPreset::InputPriority);
    auto& cap = vc.capture;
    const std::shared_ptr<capture::Device>& device = cap.captureDevice;
    const std::vector<capture::Format>& formats = device->formats();
    std::optional<FormatPick> pick;
    if (row) pick = pickFormat(*row, toFormatInfos(formats), FormatPickContext{cap.i_Device, posi, dev});
    if (!pick || pick->index >= formats.size()) return false;

    cap.i_VideoOrgWidth = pick->width;
    cap.i_VideoOrgHeight = pick->height;
    cap.i_VideoWidth = row->SaveW;
    cap.i_VideoHeight = row->SaveH;
    cap.f_VideoResoUp = row->ResoUp;
    cap.i_FrameRate = runFrameRate(row->SaveFps, pick->maxFrameRate);
    cap.i_VideoMic = row->Mic;
    cap.b_MaxResolutionFlg = pick->b_MaxResolutionFlg;
    cap.f_ZoomMax = zoomMax(initialLimit, pick->maxZoomFactor, vc.lens.b_LensAutoFlg, dev,
                            static_cast<int>(SettingFile::getLensSelect()));
    vc.subMovieViewMove(cap.i_VideoOrgWidth, cap.i_VideoOrgHeight);
    vc.subLensTeleRitu(pick->fieldOfView);

    if (device->lockForConfiguration()) {
        device->setActiveFormat(formats[pick->index]);
        if (const auto durations = frameDurations(cap.i_FrameRate, posi)) {
            device->setActiveVideoMaxFrameDuration({durations->maxDuration.value, durations->maxDuration.timescale});
            device->setActiveVideoMinFrameDuration({durations->minDuration.value, durations->minDuration.timescale});
        }
        device->unlockForConfiguration();
    }
    if (posi == CameraPosiPhoto) {
        if (vc.controls.uiLabelResolution1) {
            vc.controls.uiLabelResolution1->setText(photoResolutionLabel(cap.i_VideoWidth, cap.f_VideoResoUp));
        }
    } else {
        vc.subResoVideoLabelSet();
    }
    return true;
}

void applyStabilisationAndZoomRange(ViewController& vc, bool photo) {
    if (photo) {
        vc.subStabilizaSetPhoto(1);
    } else {
        vc.subStabilizaSet(vc.capture.b_StabilizaMode ? 1 : 0);
    }
    if (vc.controls.uiSliderZoom) {
        vc.controls.uiSliderZoom->setMinimumValue(1.0);
        vc.controls.uiSliderZoom->setMaximumValue(vc.capture.f_ZoomMax);
    }
}

// The microphone when the row records sound and it may be used. A failure skips it for this
// configuration only. Not asked for yet, it is asked for now and opened only once allowed.
void attachMicrophone(ViewController& vc, capture::Session& session, capture::CameraSystem& system) {
    auto& cap = vc.capture;
    cap._microphone.reset();
    if (!(cap.b_MicEnableFlg && cap.b_MicMode && cap.i_VideoMic == 1)) return;
    if (system.authorizationStatus(capture::MediaType::Audio) == capture::Authorization::NotDetermined) {
        vc.subMicAccessAsk();
        return;
    }
    cap._microphone = system.defaultAudioDevice();
    if (cap._microphone) cap.audioInput = capture::DeviceInput::create(system, cap._microphone).input;
    if (!cap.audioInput || !session.canAddInput(cap.audioInput) || !session.addInput(cap.audioInput)) {
        cap.audioInput.reset();
    }
}

void refreshLensButtons(ViewController& vc, CameraDev dev) {
    const auto& slider = vc.controls.uiSliderZoom;
    if (vc.lens.b_LensAutoFlg) {
        if (dev == CameraDevBack) {
            vc.subLensAutoZoomDispInit();
            return;
        }
        vc.subLensAutoDrawButtonLensHidenSub(true);
    } else {
        vc.subDrawButtonLens();
        vc.subDrawButtonLensHiden();
    }
    if (slider) slider->setValue(slider->minimumValue());
}

// Focus, exposure and torch start over on the new device.
void resetFocusAndExposure(ViewController& vc, CameraDev dev, const capture::Device& device) {
    if (dev == CameraDevFront && vc.focus.uiFocusView) vc.focus.uiFocusView->setAlpha(0);
    vc.subReturnCameraDisplay();
    vc.exposure.b_AeLock = false;
    vc.subExposureModeSet(false);
    vc.exposure.b_FlashEnable = device.isTorchModeSupported(capture::TorchMode::On);
    if (vc.controls.uiButtonFlash) vc.controls.uiButtonFlash->setHidden(!vc.exposure.b_FlashEnable);
    vc.subFlashObserve();
}

}  // namespace

void ViewController::subInputDeviceChangeSub() {
    const auto& session = capture._captureSession;
    if (!session || !services_.cameraSystem) return;
    const auto posi = static_cast<CameraPosi>(setup.i_NowCameraPosi);
    const auto dev = static_cast<CameraDev>(setup.i_CameraDev);
    const bool photo = posi == CameraPosiPhoto;

    stopObservingOldDevice(*this);
    clearSession(*this, *session);
    putTorchOut(*this);
    if (subCaptureAccessWait()) {
        session->commitConfiguration();
        return;
    }
    if (const capture::ErrorCode failure = openVideoDevice(*this, *session, *services_.cameraSystem, dev);
        failure != capture::ErrorCode::None) {
        session->commitConfiguration();
        // A camera refused (or gone) while the application was away leaves no last frame behind
        // the covers: the screen is as at a start without the camera.
        subPreviewLayerRemove();
        // No camera at all is nothing the Settings page could change.
        if (failure == capture::ErrorCode::DeviceNotFound || failure == capture::ErrorCode::DeviceDisconnected) {
            subAlertShow(AlertId::CameraMissing);
        } else {
            subCameraNonMsg();
        }
        return;
    }
    const std::shared_ptr<capture::Device> device = capture.captureDevice;
    attachOutputs(*this, *session, photo);

    const ResoRow* chosen = subResolutionChoose();
    const std::optional<ResoRow> row = chosen ? std::optional<ResoRow>(*chosen) : std::nullopt;
    subFlashDisp(dev == CameraDevBack);
    const float initialLimit = initialZoomMax(lens.b_LensAutoFlg, dev, posi);
    capture.f_ZoomMax = initialLimit;
    capture.b_ZoomQualityFlg = SettingFile::getZoomQuality();
    capture.i_VideoOrgWidth = 0;
    capture.i_FrameRate = 0;
    if (!applyFormatForRow(*this, *session, row, initialLimit, posi, dev)) {
        session->commitConfiguration();
        subResoNonMsg();
        return;
    }
    applyStabilisationAndZoomRange(*this, photo);
    attachMicrophone(*this, *session, *services_.cameraSystem);
    subSmoothAutoFocusSet(!photo);
    session->commitConfiguration();

    refreshLensButtons(*this, dev);
    if (!capture.sessionRunner->isRunning()) subCaptureStartWithObservers();
    resetFocusAndExposure(*this, dev, *device);
    subShutterRearm();
    if (!library.b_PHAssetObserverFlg) {
        subDevicePhotoLibAuthorization();
        library.b_PHAssetObserverFlg = true;
    }
}

void ViewController::subMicrophoneAdd() {
    const auto& session = capture._captureSession;
    if (!session || !services_.cameraSystem || !capture.videoInput || capture.audioInput) return;
    if (setup.i_NowCameraPosi != CameraPosiVideo || video.b_RecNowProc) return;
    session->beginConfiguration();
    attachMicrophone(*this, *session, *services_.cameraSystem);
    session->commitConfiguration();
}

// Runtime errors of this session are watched from its start; the first start also makes the
// preview, covered until the first frame.
void ViewController::subCaptureStartWithObservers() {
    const capture::Session* s = capture._captureSession.get();
    capture.sessionRuntimeErrorObserver =
        services_.center.addObserver(capture::kSessionRuntimeError, [this, s](const core::Notification& n) {
            if (isOurSession(n, s)) sessionRuntimeError();
        });
    if (!preview.videoPreviewLayer) {
        subPreviewLayerCreate();
        subSleepBlackViewStart(0.0);
    }
    subCaptureStart();
}

// The shutter comes back on the button timer's first tick.
void ViewController::subShutterRearm() {
    if (!controls.uiButtonRec) return;
    controls.uiButtonRec->setEnabled(true);
    if (!shutter.videoButtonTimer.isValid()) {
        controls.uiButtonRec->setEnabled(false);
        shutter.videoButtonTimer = services_.loop.scheduleRepeating(0.1, [this] { timerVideoButton(); });
    }
}

void ViewController::subCaptureStart() {
    if (capture.sessionRunner) capture.sessionRunner->start();
}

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
    capture.stableRunTask.cancel();
    // The picture froze: keep it covered until the session runs again.
    subSleepBlackViewStart(0.0);
    if (capture.runtimeErrorRestarts >= kMaxRuntimeErrorRestarts) {
        capture.runtimeErrorRestartTask.cancel();
        if (!capture.runtimeErrorAlertShown) {
            capture.runtimeErrorAlertShown = true;
            subCameraErrorMsg();
        }
        return;
    }
    const double delay = kFirstRestartDelay * std::pow(2.0, capture.runtimeErrorRestarts);
    ++capture.runtimeErrorRestarts;
    capture.runtimeErrorRestartTask = services_.loop.postAfter(delay, [this] {
        if (capture.sessionRunner) capture.sessionRunner->restart();
    });
}

void ViewController::sessionRuntimeStart() {
    services_.loop.post([weak = weakSelf()] {
        if (auto self = weak.lock()) self->subStartRunningProc();
    });
    capture.stableRunTask = services_.loop.postAfter(kStableRunSeconds, [this] { capture.runtimeErrorRestarts = 0; });
}

void ViewController::sessionRuntimeStop() {}

bool ViewController::withDeviceConfiguration(const std::function<bool(capture::Device&)>& change) {
    const auto device = capture.captureDevice;
    if (!device || !device->lockForConfiguration()) return false;
    const bool done = change(*device);
    device->unlockForConfiguration();
    return done;
}

void ViewController::subSmoothAutoFocusSet(bool on) {
    const auto& device = capture.captureDevice;
    if (!device || !device->lockForConfiguration()) return;
    if (device->isSmoothAutoFocusSupported()) device->setSmoothAutoFocusEnabled(on);
    device->unlockForConfiguration();
}

void ViewController::subStabilizaSet(int mode) {
    // Stabilisation applies to what the session's outputs receive; in video mode that is the movie.
    if (capture._captureSession) {
        capture._captureSession->setPreferredVideoStabilizationMode(mode == 1 ? capture::StabilizationMode::Standard
                                                                              : capture::StabilizationMode::Off);
    }
}

void ViewController::subStabilizaSetPhoto(int mode) { subStabilizaSet(mode); }

void ViewController::subProcEnd() {
    subCaptureStop();
    subCMMotion_End();
    library.photoLibraryObserver.reset();
    if (setup.orientTimer.isValid()) setup.orientTimer.invalidate();
    subVolumeChangeShutterStop();
}

}  // namespace camera
