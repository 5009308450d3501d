// Reconfiguration of the capture pipeline, its failures, the covers and the session's recovery.
#include "app/shared/Localization.h"
#include "tests/app/camera/fixtures/CameraScreenFixture.h"

namespace camera {
namespace {

using testing::CameraScreenFixture;

// Capture pipeline fixture. startCount counts kSessionDidStartRunning notifications once
// countSessionStarts has registered startObserver.
class CameraCaptureTest : public CameraScreenFixture {
protected:
    // Tests call it after launch, so the launch's own start is not counted.
    void countSessionStarts() {
        startObserver = center.addObserver(capture::kSessionDidStartRunning, [this](const core::Notification&) { ++startCount; });
    }
    // First alert of the window; tests assert it before reading its title, since it can be null.
    const ui::Alert* frontAlert() { return window->alerts().front(); }

    int startCount = 0;
    core::ObserverToken startObserver;
};

TEST_F(CameraCaptureTest, FirstStartClearsBothCovers) {
    build();
    show();
    EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView));
    // After 0.2 s configuration is done but the queued start has not run; settle(1.0) then runs it
    // and lifts both covers.
    loop.runFor(0.2);
    // Configured, the start still queued: both covers over the preview.
    EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView));
    EXPECT_TRUE(coverShown(vc->preview.uiSleepBlackView));
    EXPECT_FALSE(vc->capture._captureSession->isRunning());
    settle(1.0);
    EXPECT_TRUE(vc->capture._captureSession->isRunning());
    EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView));
    EXPECT_FALSE(coverShown(vc->preview.uiSleepBlackView));
    // The preview got its frames and its geometry.
    ASSERT_TRUE(vc->preview.videoPreviewLayer);
    EXPECT_TRUE(vc->preview.videoPreviewLayer->layer().latestFrame().has_value());
    EXPECT_GT(vc->preview.videoPreviewLayer->frame().width(), 0);
}

TEST_F(CameraCaptureTest, TwoReconfigurationsNeedOneStart) {
    launch();
    countSessionStarts();
    vc->subChangeViewCreate();
    vc->subInputDeviceChange();
    vc->subChangeViewCreate();
    vc->subInputDeviceChange();
    // Two reconfigurations leave two queue entries, yet settling gives a single session start.
    EXPECT_EQ(sessionQueue->size(), 2u);
    settle(1.0);
    EXPECT_EQ(startCount, 1);
    EXPECT_TRUE(vc->capture._captureSession->isRunning());
    EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView));
}

TEST_F(CameraCaptureTest, StartQueuedBeforeAReconfigurationDoesNotRunInsideIt) {
    launch();
    countSessionStarts();
    vc->subInputDeviceChange();
    ASSERT_EQ(sessionQueue->size(), 1u);
    // The next reconfiguration begins before the queued start has run.
    vc->subInputDeviceChange();
    // The second reconfiguration neither runs the queued start nor drops it: the session is still
    // stopped and the runner reports the start pending, and settle then runs it once.
    EXPECT_FALSE(vc->capture._captureSession->isRunning());
    EXPECT_TRUE(vc->capture.sessionRunner->isStartPending());
    settle();
    EXPECT_EQ(startCount, 1);
}

TEST_F(CameraCaptureTest, MissingCameraShowsTheCameraAlertAndKeepsTheCovers) {
    launch();
    // With deviceBusy the camera cannot be opened, so the session stays stopped and the change
    // cover stays up even after 2 s.
    cameras->faults().deviceBusy = true;
    vc->subChangeViewCreate();
    vc->subInputDeviceChange();
    settle(2.0);
    EXPECT_FALSE(vc->capture._captureSession->isRunning());
    EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView));
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->title, app::localized("Camera_Non_Title"));
    // Its Settings button opens the settings page.
    window->alerts().press(1);
    ASSERT_EQ(urls->opened().size(), 1u);
    EXPECT_EQ(urls->opened()[0], kOpenSettingsURL);

    // The next reconfiguration that succeeds takes the covers away.
    cameras->faults().deviceBusy = false;
    vc->subInputDeviceChange();
    settle(2.0);
    EXPECT_TRUE(vc->capture._captureSession->isRunning());
    EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView));
}

TEST_F(CameraCaptureTest, RefusedLockKeepsTheRowValuesAndStillStarts) {
    launch();
    // Finds a front device among the system's devices; if there are several, the last one wins.
    std::shared_ptr<capture::Device> front;
    for (const auto& d : cameras->devices()) {
        if (d->position() == capture::Position::Front) front = d;
    }
    ASSERT_TRUE(front);
    // Taken before the change, so the comparison shows the refused lock left the format as it was
    // while the session still started on that device.
    const capture::Format untouched = front->activeFormat();
    vc->setup.i_CameraDev = CameraDevFront;
    cameras->faults().refuseLock = true;
    vc->subInputDeviceChange();
    settle();
    EXPECT_TRUE(vc->capture._captureSession->isRunning());
    EXPECT_EQ(vc->capture.captureDevice, front);
    EXPECT_EQ(front->activeFormat(), untouched);
    // The row's values stand although the device kept its format.
    EXPECT_GT(vc->capture.i_VideoWidth, 0);
    EXPECT_GT(vc->capture.i_FrameRate, 0);
}

TEST_F(CameraCaptureTest, NoRowShowsTheResolutionAlertAndLeavesTheSessionStopped) {
    launch();
    // A table with nothing in it: no row can be chosen for this side.
    vc->resolution.backTable = {ResoRow{1, 1, 1, 1, 1, 1, 1.0f, 1, 0}};
    vc->resolution.i_CameraBackIdx = 0;
    // With no usable row, reconfiguring leaves the session stopped, puts up the resolution alert
    // and keeps the change cover.
    vc->subChangeViewCreate();
    vc->subInputDeviceChange();
    settle();
    EXPECT_FALSE(vc->capture._captureSession->isRunning());
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->title, app::localized("Reso_Non_Title"));
    EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView));
}

// The rec button is off right after reconfiguring and still off at 0.05 s. At 0.11 s it is on
// again and the video button timer is no longer valid, so the off period ends between the two.
TEST_F(CameraCaptureTest, ShutterIsOffForATenthOfASecondAfterEachReconfiguration) {
    launch();
    EXPECT_TRUE(vc->controls.uiButtonRec->isEnabled());
    vc->subInputDeviceChange();
    EXPECT_FALSE(vc->controls.uiButtonRec->isEnabled());
    loop.runFor(0.05);
    EXPECT_FALSE(vc->controls.uiButtonRec->isEnabled());
    loop.runFor(0.06);
    EXPECT_TRUE(vc->controls.uiButtonRec->isEnabled());
    EXPECT_FALSE(vc->shutter.videoButtonTimer.isValid());
}

// One microphone case: permission, the KEY_SettingMic setting, whether the microphone is missing,
// and whether an audio input is expected.
struct MicCase {
    const char* what;
    capture::Authorization permission;
    bool micSetting;
    bool microphoneMissing;
    bool expectAudio;
};

TEST_F(CameraCaptureTest, MicrophoneRules) {
    // Audio is expected only with permission not refused, the setting on and a microphone present;
    // the not-asked case expects audio with no answer given by the test.
    const MicCase cases[] = {
        {"granted", capture::Authorization::Authorized, true, false, true},
        {"not asked yet", capture::Authorization::NotDetermined, true, false, true},
        {"refused", capture::Authorization::Denied, true, false, false},
        {"switched off", capture::Authorization::Authorized, false, false, false},
        {"no microphone", capture::Authorization::Authorized, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the first data set in video mode, so settings from earlier cases
        // do not carry over.
        SettingFile::initDataSet1();
        SettingFile::setSettingCameraPosi(CameraPosiVideo);
        build();
        // NotDetermined is not set explicitly, so the status the camera system starts with
        // applies.
        if (c.permission != capture::Authorization::NotDetermined) {
            cameras->setAuthorizationStatus(capture::MediaType::Audio, c.permission);
        }
        cameras->faults().microphoneMissing = c.microphoneMissing;
        SettingFile::defaults()->setBool("KEY_SettingMic", c.micSetting);
        show();
        settle();
        ASSERT_TRUE(vc->capture.videoInput);
        // i_VideoMic is 1 in every movie case, even when no audio input is added;
        // PhotoSessionsNeverTakeTheMicrophone shows it is 0 in photo mode.
        EXPECT_EQ(vc->capture.i_VideoMic, 1);
        EXPECT_EQ(vc->capture.audioInput != nullptr, c.expectAudio);
        // A second of loop time before dropping the window and screen, so pending work ends before
        // the next case builds new ones.
        loop.runFor(1.0);
        window.reset();
        vc.reset();
    }
}

// Neither the camera nor the microphone is taken before the user has allowed it. The camera is
// asked for first and its picture comes as soon as it is allowed; only a movie session asks for the
// microphone, and its picture does not wait for that answer. A refused camera keeps the covers,
// shows its alert, leaves the shutter off and asks for nothing more.
TEST_F(CameraCaptureTest, NothingIsOpenedBeforeTheUserAnswers) {
    struct Case {
        const char* what;
        CameraPosi mode;
        bool camera;
        bool microphone;
    };
    const Case cases[] = {
        {"video, camera refused", CameraPosiVideo, false, false},
        {"video, both allowed", CameraPosiVideo, true, true},
        {"video, microphone refused", CameraPosiVideo, true, false},
        {"photo, then video with the microphone allowed", CameraPosiPhoto, true, true},
        {"photo, then video with the microphone refused", CameraPosiPhoto, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tutorialDone();
        SettingFile::setSettingCameraPosi(c.mode);
        build();
        std::vector<capture::MediaType> asked;
        std::vector<std::function<void(bool)>> answers;
        // Each media type gets an ask hook that records the type and keeps the answer callback, so
        // the test answers each question when it chooses.
        for (capture::MediaType type : {capture::MediaType::Video, capture::MediaType::Audio}) {
            cameras->setAsk(type, [&asked, &answers, type](std::function<void(bool)> answer) {
                asked.push_back(type);
                answers.push_back(std::move(answer));
            });
        }
        show();
        settle(2.0);
        // After showing, only the camera has been asked; nothing is opened and the cover stays up
        // until it is answered.
        ASSERT_EQ(asked, std::vector<capture::MediaType>{capture::MediaType::Video});
        EXPECT_FALSE(vc->capture.videoInput);
        EXPECT_FALSE(vc->capture.audioInput);
        EXPECT_FALSE(vc->capture._captureSession->isRunning());
        EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView));

        // answers[0] is the video callback, since video was the only question so far.
        answers[0](c.camera);
        settle(2.0);
        if (!c.camera) {
            EXPECT_EQ(asked.size(), 1u) << "no microphone question for a refused camera";
            EXPECT_FALSE(vc->capture.videoInput);
            EXPECT_FALSE(vc->capture._captureSession->isRunning());
            EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView));
            EXPECT_FALSE(vc->controls.uiButtonRec->isEnabled());
            ASSERT_TRUE(frontAlert());
            EXPECT_EQ(frontAlert()->title, app::localized("Camera_Non_Title"));
        } else {
            // The picture, whatever the microphone's answer is or will be.
            EXPECT_TRUE(vc->capture.videoInput);
            EXPECT_TRUE(vc->capture._captureSession->isRunning());
            EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView));
            EXPECT_FALSE(vc->capture.audioInput);
            // A photo session leaves audio not determined. Switching to video mode is what asks
            // for the microphone, with the session already running.
            if (c.mode == CameraPosiPhoto) {
                EXPECT_EQ(asked.size(), 1u) << "a photo session does not ask for the microphone";
                EXPECT_EQ(cameras->authorizationStatus(capture::MediaType::Audio), capture::Authorization::NotDetermined);
                vc->subCameraPosiChange(true);
                settle(2.0);
                EXPECT_TRUE(vc->capture._captureSession->isRunning());
            }
            // Both paths meet here: two questions, the second for audio, and no audio input until
            // it is answered.
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[1], capture::MediaType::Audio);
            EXPECT_FALSE(vc->capture.audioInput) << "the microphone waits for its answer";
            answers[1](c.microphone);
            settle(2.0);
            EXPECT_EQ(vc->capture.audioInput != nullptr, c.microphone);
            EXPECT_TRUE(vc->capture._captureSession->isRunning());
            EXPECT_EQ(asked.size(), 2u) << "each is asked once";
        }
        // Lets pending work end before the window and screen are dropped for the next case.
        loop.runFor(1.0);
        window.reset();
        vc.reset();
    }
}

TEST_F(CameraCaptureTest, AMissingMicrophoneOnceDoesNotSilenceLaterMovies) {
    SettingFile::initDataSet1();
    SettingFile::setSettingCameraPosi(CameraPosiVideo);
    build();
    cameras->faults().microphoneMissing = true;
    show();
    settle();
    EXPECT_FALSE(vc->capture.audioInput);
    // With the fault cleared, the next reconfiguration adds the audio input, so one missing
    // microphone does not stick.
    cameras->faults().microphoneMissing = false;
    vc->subInputDeviceChange();
    settle();
    EXPECT_TRUE(vc->capture.audioInput);
}

TEST_F(CameraCaptureTest, PhotoSessionsNeverTakeTheMicrophone) {
    launch();
    EXPECT_EQ(vc->capture.i_VideoMic, 0);
    EXPECT_FALSE(vc->capture.audioInput);
}

TEST_F(CameraCaptureTest, RuntimeErrorsRestartWithBackOffThenStopAndTellTheUser) {
    launch();
    countSessionStarts();
    // Each failure is followed by a restart after 0.5, 1 and 2 s.
    const double backOff[] = {0.5, 1.0, 2.0};
    for (double delay : backOff) {
        SCOPED_TRACE(delay);
        cameras->injectRuntimeError();
        // The error is handled through pending loop work; after it the session is stopped and the
        // sleep cover is up.
        loop.runPending();
        loop.runPending();
        EXPECT_FALSE(vc->capture._captureSession->isRunning());
        EXPECT_TRUE(coverShown(vc->preview.uiSleepBlackView));
        // Just before each delay (90%) the session is still stopped even with the queue drained;
        // just after (110%) it runs. For 1.0 s, for example: stopped at 0.9 s, running at 1.1 s.
        loop.runFor(delay * 0.9);
        sessionQueue->drain();
        EXPECT_FALSE(vc->capture._captureSession->isRunning());
        loop.runFor(delay * 0.2);
        sessionQueue->drain();
        loop.runPending();
        EXPECT_TRUE(vc->capture._captureSession->isRunning());
    }
    EXPECT_EQ(startCount, 3);
    // The fourth error is not retried: after 10 s the session is still stopped, the sleep cover
    // stays, and a single error alert shows with none queued behind it.
    cameras->injectRuntimeError();
    settle(10.0);
    EXPECT_FALSE(vc->capture._captureSession->isRunning());
    EXPECT_TRUE(coverShown(vc->preview.uiSleepBlackView));
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->title, app::localized("Camera_Error_Title"));
    EXPECT_EQ(window->alerts().queuedCount(), 0u);

    // A reconfiguration (a switch, a return to the application) tries again.
    window->alerts().press(0);
    vc->subInputDeviceChange();
    settle();
    EXPECT_TRUE(vc->capture._captureSession->isRunning());
    EXPECT_FALSE(coverShown(vc->preview.uiSleepBlackView));
}

}  // namespace
}  // namespace camera
