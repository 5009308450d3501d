// Video recording: the start and stop presses, the time label, the saving cover and the way of a
// finished movie into the photo library (five requests, 0.5 s apart, and an outcome code).
// Everything here runs on the main loop: the movie output delivers its messages there, and the
// library's answers are posted back to it.
#include <utility>

#include "app/camera/alerts/SaveFailureAlert.h"
#include "app/camera/rules/NextFileName.h"
#include "app/camera/rules/RecTimeLabel.h"
#include "app/camera/rules/RecordingOrientation.h"
#include "app/camera/rules/RecoveryFiles.h"
#include "app/camera/screen/ViewController.h"
#include "app/camera/views/WaitCover.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/capture/session.h"
#include "platform/media/movie_probe.h"
#include "platform/photos/library.h"
#include "platform/system/sandbox.h"
#include "platform/ui/alert.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace camera {

namespace {

// Hands the movie output's messages to the screen while it lives.
class MovieRecordingDelegate final : public capture::RecordingDelegate {
public:
    // Holds the screen weakly, so the controller, which keeps this delegate in
    // video.recordingDelegate, forms no ownership cycle, and messages arriving after the screen is
    // gone are dropped.
    explicit MovieRecordingDelegate(std::weak_ptr<ViewController> owner) : owner_(std::move(owner)) {}
    void movieFileOutputDidStartRecording(const std::string& path) override {
        if (auto vc = owner_.lock()) vc->captureOutputDidStartRecording(path);
    }
    void movieFileOutputDidFinishRecording(const std::string& path,
                                           const std::optional<capture::RecordingError>& error) override {
        if (auto vc = owner_.lock()) vc->captureOutputDidFinishRecording(path, error);
    }

private:
    std::weak_ptr<ViewController> owner_;
};

void startPress(ViewController& vc) {
    auto& video = vc.video;
    const auto& output = vc.capture.movieFileOutput;
    // The busy and recovery guards apply only while the output is not recording.
    const bool outputRecording = output && output->isRecording();
    // The last movie is still being finished or saved, or a recovery is saving the file a new
    // recording would clear away first.
    if (!outputRecording && (video.b_RecNowProc || vc.library.movieRecoverySaving)) return;
    // subNewVideoRecovery must return true; otherwise the start is refused.
    if (!vc.subNewVideoRecovery()) return;
    if (vc.services().application.state() != sys::ApplicationState::Active) return;
    // A start with free space below kRecordingReserveGiB is refused. This is the same test that
    // subRecordingDiskWatch uses to stop a running recording.
    if (ViewController::subRecordingSpaceLow(vc.subFreeDiskGiB())) {
        // The movie would stop at once: no recording, and the reason.
        vc.subAlertShow(AlertId::VideoStorageStop);
        return;
    }

    video.b_RecFlg = true;
    // b_RecNowProc and quitHold are cleared only in subNewVideoSaveEnd, so no new start is
    // accepted until the previous movie is fully saved or failed.
    video.b_RecNowProc = true;
    video.quitHold = vc.services().application.holdQuit();
    if (auto& rec = vc.controls.uiButtonRec) rec->setBackgroundImage(ui::imageNamed(vc.controls.skin.skinImgShutterVideoOn));
    if (vc.focus.b_AutoFocusModeFlg) {
        vc.subReturnCameraDisplay();
    } else {
        // A tap lock is held for the whole recording.
        vc.subFocusModeLocked(core::Point{0, 0}, true);
    }
    vc.subRecDisp(true);
    vc.subVideoRecDisp(true);
    // The idle timer stays off for the whole recording; stopPress turns it back on.
    vc.services().application.setIdleTimerDisabled(true);
    vc.subNewVideoRecStart();
}

// Reached from the stop press, from the disk watch and from the save's end step after an error.
void stopPress(ViewController& vc) {
    auto& video = vc.video;
    if (auto& rec = vc.controls.uiButtonRec) rec->setBackgroundImage(ui::imageNamed(vc.controls.skin.skinImgShutterVideoOff));
    vc.subNewImageBlack();
    video.b_RecFlg = false;
    vc.library.b_NewImageChangeFlg = true;
    // In the sleep case the stop runs at once. Otherwise it is posted with no delay and stored in
    // recStopTask, and the closure holds a reference to the controller.
    if (video.b_SleepStart) {
        vc.subNewVideoRecStop();
    } else {
        // After this action has returned.
        video.recStopTask = vc.services().loop.postAfter(0.0, [&vc] { vc.subNewVideoRecStop(); });
    }
    vc.subReturnCameraDisplay();
    vc.subRecDisp(false);
    vc.subVideoRecDisp(false);
    // The saving cover appears only for recordings longer than kVideoSaveCoverSeconds.
    // f_VideoRecSecond is zeroed at start, so a quick stop is judged by its own length.
    if (video.f_VideoRecSecond > kVideoSaveCoverSeconds) vc.subMovieSaveDispStart();
    vc.services().application.setIdleTimerDisabled(false);
}

}  // namespace

void ViewController::subNewVideoSetting() {
    auto& session = capture._captureSession;
    // The output is added only if the session accepts it; otherwise nothing changes.
    if (session && capture.movieFileOutput && session->canAddOutput(capture.movieFileOutput)) {
        session->addOutput(capture.movieFileOutput);
    }
}

void ViewController::actBtnRec() {
    // In photo mode this action takes a still instead of recording.
    if (setup.i_NowCameraPosi == CameraPosiPhoto) {
        subShutterShot();
        return;
    }
    if (video.b_RecFlg) {
        stopPress(*this);
    } else {
        startPress(*this);
    }
}

// The test is strict: free space exactly at the reserve is not low.
bool ViewController::subRecordingSpaceLow(double freeGiB) { return freeGiB < kRecordingReserveGiB; }

// Called from timerOrient every 0.1 s in video mode. storageStop keeps it from pressing stop again
// while the first stop finishes; the flag is reset at the next start and at the save's end.
void ViewController::subRecordingDiskWatch(double freeGiB) {
    if (!video.b_RecFlg || video.storageStop) return;
    if (!capture.movieFileOutput || !capture.movieFileOutput->isRecording()) return;
    if (!subRecordingSpaceLow(freeGiB)) return;
    // Stopped as by the stop press, so the movie is finished and saved while there is room.
    video.storageStop = true;
    stopPress(*this);
}

void ViewController::subNewVideoRecStart() {
    // These resets run before the recording guard below, so even a start that goes no further
    // resets the save state and the timer.
    video.i_VideoSaveError = VideoSaveStarted;
    video.storageStop = false;
    subGetPHAssetNew(true);
    // Clears the output path: if salvageMovie finds content in the previous file, the file is
    // moved to a kept path; otherwise the file and its fragments are deleted.
    subVideoTempFileSetAside();
    SettingFile::setVideoCreateEnd(false);
    subVideoRecodeTimeStart();

    auto& output = capture.movieFileOutput;
    if (!output || output->isRecording()) return;
    if (controls.uiButtonRec) controls.uiButtonRec->setEnabled(false);

    // The volume-key flag is consumed by this start, and the key's time is recorded only when it
    // started the recording.
    subAnalyticsVolumeVideo(video.b_VolumeVideoShutterFlg);
    if (video.b_VolumeVideoShutterFlg) volumeShutter.volumeDateTime = services_.loop.clock().now();
    video.b_VolumeVideoShutterFlg = false;

    // The task ends itself when its time is over; the finish then finds nothing left to end.
    auto taskSlot = std::make_shared<sys::BackgroundTaskId>(sys::kInvalidBackgroundTask);
    sys::Application& application = services_.application;
    const std::weak_ptr<ViewController> weak = weakSelf();
    *taskSlot = application.beginBackgroundTask([&application, taskSlot, weak] {
        application.endBackgroundTask(*taskSlot);
        if (auto self = weak.lock()) {
            if (self->video.backgroundRecordingID == *taskSlot) self->video.backgroundRecordingID = sys::kInvalidBackgroundTask;
        }
    });
    video.backgroundRecordingID = *taskSlot;

    output->setRecordingOrientation(static_cast<capture::RecordingOrientation>(subOrientationGetVideoOrient()));
    // Frame rate is set only when positive, and audio is recorded only when there is an audio
    // input.
    if (capture.i_FrameRate > 0) output->setFrameRate(capture.i_FrameRate);
    output->setRecordsAudio(capture.audioInput != nullptr);
    // Created once and reused by every later recording.
    if (!video.recordingDelegate) video.recordingDelegate = std::make_shared<MovieRecordingDelegate>(weak);
    // Stays false until the start message arrives; subNewVideoSaveEnd uses it to re-enable a
    // button that no start message enabled.
    video.startConfirmed = false;
    output->startRecording(subRecTempFile(), video.recordingDelegate);
}

void ViewController::subNewVideoRecStop() {
    auto& output = capture.movieFileOutput;
    if (output && output->isRecording()) {
        // The cover stays over the save; the finish's end step takes it down.
        output->stopRecording();
        return;
    }
    // With nothing recording, no finish message will come to remove the cover, so it is removed
    // here.
    subMovieSaveDispStop();
}

std::string ViewController::subRecTempFile() const {
    return (sys::currentSandbox().documents / "output_TarvoCam.mov").string();
}

std::string ViewController::subRecTempFile_Old() const {
    return (sys::currentSandbox().tmp / "output_Moxelta.mov").string();
}

void ViewController::subVideoTempFileDelete() {
    common::filePathDelete(subRecTempFile());
    // Both the movie and its fragment data are deleted.
    common::filePathDelete(media::movieFragmentsPath(subRecTempFile()));
}

void ViewController::subVideoTempFileSetAside() {
    const std::string movie = subRecTempFile();
    if (media::salvageMovie(movie) > 0) {
        common::filePathMove(movie, freeKeptMoviePath(movie));
        return;
    }
    subVideoTempFileDelete();
}

int ViewController::subOrientationGetVideoOrient() const {
    return static_cast<int>(recordingOrientationFor(rotation.orientationNow));
}

void ViewController::subVideoRecodeTimeStart() {
    video.cRecStartDateTime = services_.loop.clock().now();
    // A stop before the first label update must not be judged by the previous recording.
    video.f_VideoRecSecond = 0.0f;
}

void ViewController::subVideoRecodeTimeCount() {
    // Without a start time, the elapsed time is measured from now, which gives 0 s.
    const std::int64_t start = video.cRecStartDateTime.value_or(services_.loop.clock().now());
    video.f_VideoRecSecond = static_cast<float>(core::nanosToSeconds(services_.loop.clock().now() - start));
    const RecTimeLabelLook look = recTimeLabel(video.f_VideoRecSecond);
    if (auto& label = controls.uiLabelRecTime) {
        label->setText(look.text);
        label->setTextColor(look.color);
    }
}

void ViewController::subNewVideoTimeCount() {
    if (capture.movieFileOutput && capture.movieFileOutput->isRecording()) {
        subVideoRecodeTimeCount();
        return;
    }
    // When nothing is recording, recTimeLabel with no value gives the idle look.
    const RecTimeLabelLook look = recTimeLabel(std::nullopt);
    if (auto& label = controls.uiLabelRecTime) {
        label->setText(look.text);
        label->setTextColor(look.color);
    }
}

void ViewController::subVideoRecDisp(bool recording) {
    // Only in video mode. During recording the three views fade to 0 over 0.3 s; afterwards they
    // return, the position button to 0.8 and the others to 1.
    if (setup.i_NowCameraPosi != CameraPosiVideo) return;
    const std::shared_ptr<ui::View> posi = controls.uiButtonPosiChange;
    const std::shared_ptr<ui::View> operation = controls.uiOperationView;
    const std::shared_ptr<ui::View> thumbnail = controls.uiNewImageBaseView;
    ui::animate(0.3, [=] {
        if (posi) posi->setAlpha(recording ? 0.0 : 0.8);
        if (operation) operation->setAlpha(recording ? 0.0 : 1.0);
        if (thumbnail) thumbnail->setAlpha(recording ? 0.0 : 1.0);
    });
}

void ViewController::subMovieSaveDispStart() {
    // Any earlier cover is removed first, so at most one exists. The label's top sits at
    // height/1.9, so in an 800-point frame it starts near y 421.
    subMovieSaveDispStop();
    const core::Rect frame = controls.uiBaseView ? controls.uiBaseView->frame() : view()->bounds();
    auto cover = makeWaitCover(frame, 0.8, "uiBlackViewSaving");
    auto label = std::make_shared<ui::Label>(core::Rect{0, frame.size.height / 1.9, frame.size.width, 100});
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(app::localized("Video_Saving"));
    cover->addSubview(label);
    view()->addSubview(cover);
    video.uiBlackViewSaving = std::move(cover);
}

void ViewController::subMovieSaveDispStop() {
    if (!video.uiBlackViewSaving) return;
    video.uiBlackViewSaving->removeFromSuperview();
    video.uiBlackViewSaving.reset();
}

std::optional<photos::Location> ViewController::subNewVideoSetLocation() const {
    if (!SettingFile::getSettingVideoGpsUse()) return std::nullopt;
    const auto& gps = setup.gpsInfo;
    // A location is attached only with the video GPS setting on and a non-empty GpsIdo.
    if (!gps || gps->GpsIdo().empty()) return std::nullopt;
    return photos::Location{static_cast<double>(gps->GpsLocationIdo()), static_cast<double>(gps->GpsLocationKeido())};
}

void ViewController::subCreateNextFileName(const photos::Asset& asset) {
    video.s_NextVideoFileName = nextVideoFileName(asset.fileName);
}

void ViewController::captureOutputDidStartRecording(const std::string& /*path*/) {
    video.startConfirmed = true;
    if (controls.uiButtonRec) controls.uiButtonRec->setEnabled(true);
}

void ViewController::captureOutputDidFinishRecording(const std::string& /*path*/,
                                                     const std::optional<capture::RecordingError>& error) {
    // The background task moves to finishBackgroundTask and backgroundRecordingID is cleared. The
    // expiry handler's ID check then fails, and the end step checks that the task is still open
    // before ending it.
    video.finishBackgroundTask = std::exchange(video.backgroundRecordingID, sys::kInvalidBackgroundTask);
    video.finishHadError = error.has_value();
    video.saveAttempts = 0;
    video.lastSaveCause = photos::ErrorCode::None;
    // A write failure counts as a disk stop. An error whose recording still finished is saved as
    // CompleteFile; one that did not finish ends at once as LostMovie.
    if (error && error->writeFailed) video.storageStop = true;
    if (error) {
        video.i_VideoSaveError = VideoSaveErrorCompleteFile;
        if (!error->recordingSuccessfullyFinished) {
            video.i_VideoSaveError = VideoSaveErrorLostMovie;
            subNewVideoSaveEnd();
            return;
        }
    }
    SettingFile::setVideoCreateEnd(true);
    const std::shared_ptr<photos::Library>& photoLibrary = services_.photoLibrary;
    if (!photoLibrary) {
        video.i_VideoSaveError = VideoSaveErrorAccess;
        subNewVideoSaveEnd();
        return;
    }
    core::RunLoop& loop = services_.loop;
    photoLibrary->requestAuthorization([weak = weakSelf(), &loop](photos::AuthorizationStatus status) {
        // The authorization answer is posted back to the main loop, and a controller already
        // destroyed drops it.
        loop.post([weak, status] {
            auto self = weak.lock();
            if (!self) return;
            if (!photos::allowsAccess(status)) {
                self->video.i_VideoSaveError = VideoSaveErrorAccess;
                self->subNewVideoSaveEnd();
                return;
            }
            self->subNewVideoSave();
        });
    });
}

void ViewController::subNewVideoSave() {
    // Counts attempts for the retry limit. moveFile hands the temp file itself to the library.
    ++video.saveAttempts;
    photos::CreationOptions options;
    options.originalFilename = video.s_NextVideoFileName;
    options.location = subNewVideoSetLocation();
    options.moveFile = true;
    core::RunLoop& loop = services_.loop;
    services_.photoLibrary->performChanges(
        [file = subRecTempFile(), options](photos::ChangeRequests& requests) {
            requests.createAssetFromFile(file, photos::MediaType::Video, options);
        },
        [weak = weakSelf(), &loop](bool success, const photos::Error& error) {
            loop.post([weak, success, cause = error.code] {
                if (auto self = weak.lock()) self->subNewVideoSaveResult(success, cause);
            });
        });
}

void ViewController::subNewVideoSaveResult(bool success, photos::ErrorCode cause) {
    // On failure, attempts below kVideoSaveAttempts retry after kVideoSaveRetrySleep. With a limit
    // of five, failures one to four retry, and the fifth ends as VideoSaveErrorLibrary with the
    // last cause kept.
    if (!success) video.lastSaveCause = cause;
    if (success) {
        video.i_VideoSaveError = VideoSaveOK;
    } else if (video.saveAttempts < kVideoSaveAttempts) {
        video.saveRetryTask = services_.loop.postAfter(kVideoSaveRetrySleep, [this] { subNewVideoSave(); });
        return;
    } else {
        video.i_VideoSaveError = VideoSaveErrorLibrary;
    }
    subNewVideoSaveEnd();
}

void ViewController::subNewVideoSaveEnd() {
    // Ends the finish's background task once, and only if it has not expired. An error then runs
    // the stop press if the screen still shows a recording, and the cover is removed after that
    // stop.
    const sys::BackgroundTaskId task = std::exchange(video.finishBackgroundTask, sys::kInvalidBackgroundTask);
    sys::Application& application = services_.application;
    if (task != sys::kInvalidBackgroundTask && application.isBackgroundTaskOpen(task)) application.endBackgroundTask(task);
    if (video.finishHadError) {
        // The stop press when the screen still shows a recording; a start would be refused here.
        if (video.b_RecFlg) stopPress(*this);
        // A recording cut short by the disk has its own alert below.
        if (!video.storageStop) subNewVideoIosStopMsg();
    }
    if (video.storageStop) subAlertShow(AlertId::VideoStorageStop);
    // After the stop above, whose own cover would otherwise stay.
    subMovieSaveDispStop();
    // A start the output refused never sent the start message that enables the button.
    if (!video.startConfirmed && controls.uiButtonRec) controls.uiButtonRec->setEnabled(true);
    // Alerts wait their turn, so the error follows the stop message.
    if (video.i_VideoSaveError != VideoSaveOK) {
        // No asset is coming to end the dimmed thumbnail.
        subNewImageSaveFailed();
        // A cause-specific alert is used only for library failures that saveCauseAlert maps; every
        // other error gets the generic recording message.
        const std::optional<AlertId> cause =
            video.i_VideoSaveError == VideoSaveErrorLibrary ? saveCauseAlert(video.lastSaveCause) : std::nullopt;
        if (cause) {
            subAlertShow(*cause);
        } else {
            subVideoRecordingErrorMsg(video.i_VideoSaveError);
        }
    }
    // Resets the finish state; clearing b_RecNowProc and releasing quitHold let the next recording
    // start.
    video.finishHadError = false;
    video.storageStop = false;
    video.b_RecNowProc = false;
    video.quitHold.release();
    subMicrophoneAdd();
}

}  // namespace camera
