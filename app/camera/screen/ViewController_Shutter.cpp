// Shutter, frames, burst and the shutter's feedback: a press marks the next frame as wanted, and
// the next photo-mode frame callback hands the frame kept at the callback before to the photo
// composition (ViewController_PhotoSave.cpp).
#include "app/camera/screen/ViewController.h"
#include "app/shared/ResourceFiles.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/core/start_trace.h"
#include "platform/media/sound_player.h"
#include "platform/ui/animator.h"

namespace camera {

namespace {

// Burst shots come at most this often while the shutter is held.
constexpr double kBurstPeriod = 0.3;
// A volume-key shot waits this long, so that the key's own click is over before the frame is
// taken into the photo.
constexpr double kVolumeShotDelay = 0.5;
// The arming chime is quiet.
constexpr float kArmingSoundVolume = 0.2f;

// An earlier photo waits in the temporary file for the recovery prompt.
bool unsavedPhotoLeftOver() { return common::subFileCheck(common::subPhotoTempFile()); }

// A wanted shot that no frame will take: the shutter is free again and the blink goes.
void dropWantedShot(ViewController& vc) {
    vc.shutter.b_ShutterClickFlg = false;
    vc.shutter.b_ShutterNextNGFlg = false;
    vc.shutter.b_VolumePhotoShutterFlg = false;
    vc.subShutterViewNoDisp();
}

}  // namespace

void ViewController::subSoundInit() {
    if (!services_.soundPlayer) return;
    shutter.ojAvAudio = services_.soundPlayer->registerSound(app::soundFile("movie03_non", "caf"));
}

void ViewController::subSoundPlay() {
    if (!services_.soundPlayer || !shutter.ojAvAudio) return;
    services_.soundPlayer->setVolume(*shutter.ojAvAudio, kArmingSoundVolume);
    services_.soundPlayer->play(*shutter.ojAvAudio);
}

void ViewController::subSoundPlayPhoto(bool /*unused*/) {
    if (!services_.soundPlayer) return;
    // Registered at the first shot and reused for every later one.
    if (!shutter.shutterSound) shutter.shutterSound = services_.soundPlayer->registerSound(app::soundFile("cameraSound9", "caf"));
    if (shutter.shutterSound) services_.soundPlayer->play(*shutter.shutterSound);
}

void ViewController::subShutterViewDisp() {
    const auto& movieView = preview.uiMovieView;
    if (!movieView) return;
    if (!shutter.uiShutterOnView1) {
        shutter.uiShutterOnView1 = std::make_shared<ui::View>(movieView->bounds());
        shutter.uiShutterOnView1->setIdentifier("uiShutterOnView1");
        shutter.uiShutterOnView1->setBackgroundColor(ui::Color::black());
        movieView->addSubview(shutter.uiShutterOnView1);
    }
    movieView->bringSubviewToFront(*shutter.uiShutterOnView1);
    ui::animate(0.01, [cover = shutter.uiShutterOnView1] { cover->setAlpha(1.0); });
}

void ViewController::subShutterViewNoDisp() {
    if (!shutter.uiShutterOnView1) return;
    ui::animate(0.2, [cover = shutter.uiShutterOnView1] { cover->setAlpha(0.0); });
}

void ViewController::actBtnRecPhoto() {
    const bool fromVolumeKey = shutter.b_VolumePhotoShutterFlg;
    if (shutter.b_ShutterNextNGFlg) return;
    if (unsavedPhotoLeftOver()) {
        shutter.b_VolumePhotoShutterFlg = false;
        subPhotoRecovery();
        return;
    }
    if (selfTimer.i_SelfTimerIdx != 0) {
        if (selfTimer.i_SelfTimerCntDown != 0) {
            subSelfTimerCancel();
        } else {
            subSelfTimerStart();
        }
        shutter.b_VolumePhotoShutterFlg = false;
        return;
    }
    subShutterShot();
    // A refused shot must not leave the volume-key mark for the next screen press.
    if (!shutter.b_ShutterClickFlg) shutter.b_VolumePhotoShutterFlg = false;
    if (fromVolumeKey) return;
    if (SettingFile::getSettingBurst() && !shutter.burstTimer.isValid()) {
        shutter.burstTimer = services_.loop.scheduleRepeating(kBurstPeriod, [this] { timerBurst(); });
    }
}

void ViewController::actBtnRecPhotoStop() {
    if (shutter.burstTimer.isValid()) shutter.burstTimer.invalidate();
}

void ViewController::subShutterShot() {
    if (shutter.b_ShutterNextNGFlg || subGetAplicationState() != sys::ApplicationState::Active ||
        !shutter.captureSaveImage1) {
        return;
    }
    // A new photo would replace the one kept for recovery.
    if (unsavedPhotoLeftOver()) return;
    shutter.b_ShutterClickFlg = true;
    shutter.b_ShutterNextNGFlg = true;
    library.b_NewImageChangeFlg = true;
    subNewImageBlack();
    subSoundPlayPhoto(false);
    subShutterViewDisp();
}

void ViewController::timerBurst() {
    if (shutter.i_PhotoRecCnt > 0) return;
    // While a save is retrying its photo is in the temporary file; that is no leftover.
    if (shutter.b_ShutterNextNGFlg) return;
    if (unsavedPhotoLeftOver()) {
        // The last save gave up; the burst ends here and the next press offers the recovery.
        shutter.burstTimer.invalidate();
        return;
    }
    subShutterShot();
}

// The shutter is usable again on the first tick after a reconfiguration.
void ViewController::timerVideoButton() {
    if (controls.uiButtonRec) controls.uiButtonRec->setEnabled(true);
    if (shutter.videoButtonTimer.isValid()) shutter.videoButtonTimer.invalidate();
}

void ViewController::captureOutput(const capture::VideoFrame& frame) {
    if (frame.image.empty()) return;
    const bool photo = setup.i_NowCameraPosi == CameraPosiPhoto;
    if (++shutter.i_captureCnt >= capture.i_captureSkipCnt) {
        shutter.i_captureCnt = 0;
        // A reference, not a copy: the camera draws into a buffer only when nobody else holds it.
        if (photo) shutter.imageBuffer_ = frame.image;
    }
    if (!photo) return;

    if (shutter.b_ShutterClickFlg) {
        shutter.b_ShutterClickFlg = false;
        // The photo is the frame kept at the callback before this one.
        if (!shutter.captureSaveImage1 || shutter.captureSaveImage1->empty()) {
            dropWantedShot(*this);
        } else if (shutter.b_VolumePhotoShutterFlg) {
            shutter.volumeShotTask = services_.loop.postAfter(
                kVolumeShotDelay, [this, image = *shutter.captureSaveImage1] { subPhotoSave(image); });
        } else {
            subPhotoSave(*shutter.captureSaveImage1);
        }
    }
    if (subGetAplicationState() != sys::ApplicationState::Active) {
        shutter.captureSaveImage1.reset();
    } else {
        shutter.captureSaveImage1 = shutter.imageBuffer_;
        // From here on a press takes a photo; before it the shutter refuses, however long the
        // picture has been showing.
        if (shutter.captureSaveImage1) core::markStartStep("shutter ready");
    }
}

void ViewController::subShutterFramesClear() {
    shutter.imageBuffer_.reset();
    shutter.captureSaveImage1.reset();
    shutter.i_captureCnt = 0;
    // A shot wanted from frames of the camera that stops (or waiting to be composed with its
    // settings) is dropped, and the shutter is free again.
    if (shutter.b_ShutterClickFlg || shutter.volumeShotTask.isPending()) {
        shutter.volumeShotTask.cancel();
        dropWantedShot(*this);
    }
}

}  // namespace camera
