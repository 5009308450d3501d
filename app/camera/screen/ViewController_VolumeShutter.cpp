// Volume-button shutter: a small step of the output volume is a key press; the shot is taken and
// the volume set back to the baseline through the hidden slider.
#include <utility>

#include "app/camera/screen/ViewController.h"
#include "app/shared/SettingFile.h"
#include "platform/capture/audio_session.h"
#include "platform/capture/movie_file_output.h"
#include "platform/ui/slider.h"

namespace camera {

namespace {

constexpr double kBaselineCapAbove = 0.9001;
constexpr float kBaselineCap = 0.9f;
constexpr double kCapRestoreDelay = 1.0;
constexpr double kArmDelayAfterCap = 1.4;
constexpr double kArmDelay = 0.8;
// A step this large either way is the person dragging the volume, not a key.
constexpr float kKeyStepLimit = 0.11f;
// Within this of the baseline (exclusive) the volume is the echo of a restore.
constexpr float kEchoDistance = 0.005f;
constexpr double kQuietTime = 0.6;
constexpr double kRestoreDelayPhoto = 0.2;
constexpr double kRestoreDelayVideo = 0.05;

constexpr const char* kVolumeSliderId = "volumeSlider";

ui::Slider* volumeSlider(const std::shared_ptr<ui::View>& volumeView) {
    if (!volumeView) return nullptr;
    for (const auto& sub : volumeView->subviews()) {
        if (sub->identifier() == kVolumeSliderId) return dynamic_cast<ui::Slider*>(sub.get());
    }
    return nullptr;
}

}  // namespace

void ViewController::subVolumeChangeShutterInit() {
    auto volumeView = std::make_shared<ui::View>(core::Rect{-100, -100, 100, 100});
    volumeView->setIdentifier("uiVolumeView");
    auto slider = std::make_shared<ui::Slider>(core::Rect{0, 0, 100, 20});
    slider->setIdentifier(kVolumeSliderId);
    volumeView->addSubview(slider);
    volumeShutter.uiVolumeView = volumeView;
    view()->addSubview(volumeView);
}

void ViewController::subVolumeChangeShutterGet(bool fromSession) {
    subSoundPlay();
    if (fromSession) {
        volumeShutter.initialVolume = services_.audioSession ? services_.audioSession->currentOutputVolume() : 0.0f;
    } else {
        volumeShutter.initialVolume = subVolumeChangeGetMPVolume();
    }
}

void ViewController::subVolumeChangeShutterStart(bool /*first*/) {
    volumeShutter.b_VolumeChengeProcFlg = false;
    auto& loop = services_.loop;
    if (static_cast<double>(volumeShutter.initialVolume) > kBaselineCapAbove) {
        if (!volumeShutter.ownVolume) volumeShutter.ownVolume = volumeShutter.initialVolume;
        volumeShutter.initialVolume = kBaselineCap;
        volumeShutter.restoreTask = loop.postAfter(kCapRestoreDelay, [this] { subVolumeChangeSetMPVolumeInit(); });
        setup.volumeProcFlgOnTask = loop.postAfter(kArmDelayAfterCap, [this] { subVolumeChangeProcFlgOn(); });
    } else {
        setup.volumeProcFlgOnTask = loop.postAfter(kArmDelay, [this] { subVolumeChangeProcFlgOn(); });
    }
    subVolumeChangeAddObserver();
    volumeShutter.volumeDateTime = loop.clock().now();
}

void ViewController::subVolumeChangeProcFlgOn() { volumeShutter.b_VolumeChengeProcFlg = true; }

void ViewController::subVolumeChangeAddObserver() {
    if (volumeShutter.b_VolumeAddObserverFlg) return;
    if (services_.audioSession) services_.audioSession->setActive(true);
    observeOutputVolume();
    volumeShutter.b_VolumeAddObserverFlg = true;
}

void ViewController::subVolumeChangeShutterStop() {
    if (volumeShutter.b_VolumeAddObserverFlg) {
        setup.outputVolumeObservation.reset();
        setup.outputObservation.reset();
        volumeShutter.b_VolumeAddObserverFlg = false;
    }
    // A press still waiting for its restore is undone now; the cap lowered the person's volume
    // only while the keys serve as a shutter, so their own level comes back.
    const bool restorePending = volumeShutter.restoreTask.isPending();
    volumeShutter.restoreTask.cancel();
    if (const auto own = std::exchange(volumeShutter.ownVolume, std::nullopt)) {
        subVolumeChangeSetMPVolumeView(*own);
    } else if (restorePending) {
        subVolumeChangeSetMPVolumeInit();
    }
}

void ViewController::outputVolumeChanged(float oldValue, float newValue) {
    const float step = newValue - oldValue;
    if (step > -kKeyStepLimit && step < kKeyStepLimit) {
        subVolumeChangeProc();
    } else {
        // The person dragged the desktop's slider and the window kept the focus: their new level
        // is the one a press is undone to, and theirs to keep.
        volumeShutter.initialVolume = newValue;
        volumeShutter.ownVolume.reset();
    }
}

void ViewController::outputChanged(float level) {
    volumeShutter.initialVolume = level;
    volumeShutter.ownVolume.reset();
    // A press undone on the old output is not carried over to the new one.
    volumeShutter.restoreTask.cancel();
}

void ViewController::subVolumeChangeProc() {
    if (setup.i_Proc != ScreenProcCamera) return;
    auto& loop = services_.loop;
    if (!volumeShutter.b_VolumeChengeProcFlg) {
        volumeShutter.restoreTask = loop.postAfter(kRestoreDelayPhoto, [this] { subVolumeChangeSetMPVolumeInit(); });
        return;
    }
    const float v = services_.audioSession ? services_.audioSession->currentOutputVolume() : 0.0f;
    const float base = volumeShutter.initialVolume;
    if (base - kEchoDistance < v && v < base + kEchoDistance) return;

    const core::Nanos now = loop.clock().now();
    const bool quiet = !volumeShutter.volumeDateTime || now - *volumeShutter.volumeDateTime > core::secondsToNanos(kQuietTime);
    const bool photo = setup.i_NowCameraPosi == CameraPosiPhoto;
    if (quiet && shutter.i_PhotoRecCnt == 0) {
        if (photo) {
            shutter.b_VolumePhotoShutterFlg = true;
            actBtnRecPhoto();
            SettingFile::setVolumeShutterCnt(SettingFile::getVolumeShutterCnt() + 1);
        } else {
            const bool recording = capture.movieFileOutput && capture.movieFileOutput->isRecording();
            if (!recording) {
                video.b_VolumeVideoShutterFlg = true;
                SettingFile::setVolumeShutterCnt(SettingFile::getVolumeShutterCnt() + 1);
            }
            actBtnRec();
            // A start that was refused must not mark the next screen press as a volume key's.
            video.b_VolumeVideoShutterFlg = false;
        }
    }
    volumeShutter.volumeDateTime = now;
    volumeShutter.restoreTask = loop.postAfter(photo ? kRestoreDelayPhoto : kRestoreDelayVideo,
                                               [this] { subVolumeChangeSetMPVolumeInit(); });
}

void ViewController::subVolumeChangeSetMPVolumeInit() { subVolumeChangeSetMPVolumeView(volumeShutter.initialVolume); }

float ViewController::subVolumeChangeGetMPVolume() {
    ui::Slider* slider = volumeSlider(volumeShutter.uiVolumeView);
    if (!slider) return 0.0f;
    // The slider shows the system's level.
    if (services_.audioSession) slider->setValue(services_.audioSession->currentOutputVolume());
    return static_cast<float>(slider->value());
}

void ViewController::subVolumeChangeSetMPVolumeView(float volume) {
    ui::Slider* slider = volumeSlider(volumeShutter.uiVolumeView);
    if (!slider) return;
    slider->setValue(volume);
    if (services_.audioSession) services_.audioSession->setOutputVolume(volume);
}

}  // namespace camera
