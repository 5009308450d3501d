// The volume keys as a shutter, on the manual clock: the screen with the synthetic camera, a real
// library and the in-application volume model, pressed as the window's + and - keys press it.
#include <gtest/gtest.h>

#include "platform/capture/audio_session.h"
#include "platform/capture/movie_file_output.h"
#include "platform/media/output_volume.h"
#include "platform/photos/library.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"

namespace camera {
namespace {

using testing::makeTempHome;
using testing::ScreenHarness;

class VolumeShutterTest : public ::testing::Test, public ScreenHarness {
protected:
    VolumeShutterTest() : ScreenHarness(makeTempHome(), true, {.libraryStatus = photos::AuthorizationStatus::Authorized}) {}

    // The screen in the mode, with the volume at `volume` before it first appears.
    void start(CameraPosi posi, float volume, double settle = 2.0) {
        SettingFile::setSettingCameraPosi(posi);
        SettingFile::setSettingBurst(true);
        showScreen(0.0);
        ASSERT_TRUE(vc_);
        session().setOutputVolume(volume);
        // The baseline is read at the first appearance; here it is read again for the level set
        // above, as the screen would have found it.
        vc_->subVolumeChangeShutterGet(true);
        vc_->subVolumeChangeShutterStart(true);
        run(settle);
    }
    capture::AudioSession& session() { return *vc_->services().audioSession; }
    float volume() { return session().currentOutputVolume(); }
    void key(bool up) {
        session().volumeService().step(up);
        loop_.runPending();
    }
    std::size_t photos() const { return library_->assetCount(photos::MediaType::Image); }
    std::size_t movies() const { return library_->assetCount(photos::MediaType::Video); }
    bool recording() const { return vc_->capture.movieFileOutput && vc_->capture.movieFileOutput->isRecording(); }
};

TEST_F(VolumeShutterTest, PhotoModePressTakesOnePhotoAndTheVolumeComesBack) {
    start(CameraPosiPhoto, 0.5f);
    key(true);
    EXPECT_FLOAT_EQ(volume(), 0.5625f);
    run(0.19);
    EXPECT_FLOAT_EQ(volume(), 0.5625f);
    run(0.02);
    EXPECT_FLOAT_EQ(volume(), 0.5f) << "restored 0.2 s after the press";
    run(3.0);
    EXPECT_EQ(photos(), 1u);
    EXPECT_EQ(SettingFile::getVolumeShutterCnt(), 1);
    EXPECT_FALSE(vc_->shutter.burstTimer.isValid()) << "a volume key never starts a burst";
    EXPECT_FLOAT_EQ(volume(), 0.5f) << "the restore was not taken for a press";
}

// Baselines above 0.9001 are lowered to 0.9 one second after arming starts; the shutter then arms
// at 1.4 s instead of 0.8 s.
TEST_F(VolumeShutterTest, BaselineCapAndArmingDelays) {
    struct Case {
        float start;
        float baseline;
        bool capped;
    };
    start(CameraPosiPhoto, 0.5f);
    for (const Case c : {Case{1.0f, 0.9f, true}, Case{0.9002f, 0.9f, true}, Case{0.9f, 0.9f, false}, Case{0.3f, 0.3f, false}}) {
        SCOPED_TRACE(c.start);
        session().setOutputVolume(c.start);
        run(0.5);
        vc_->subVolumeChangeShutterGet(true);
        vc_->subVolumeChangeShutterStart(true);
        EXPECT_FALSE(vc_->volumeShutter.b_VolumeChengeProcFlg);
        run(0.79);
        EXPECT_FALSE(vc_->volumeShutter.b_VolumeChengeProcFlg);
        run(0.02);
        EXPECT_EQ(vc_->volumeShutter.b_VolumeChengeProcFlg, !c.capped);
        run(0.18);
        EXPECT_FLOAT_EQ(volume(), c.start);
        run(0.02);
        EXPECT_FLOAT_EQ(volume(), c.baseline);
        EXPECT_FLOAT_EQ(vc_->volumeShutter.initialVolume, c.baseline);
        run(0.38);
        EXPECT_EQ(vc_->volumeShutter.b_VolumeChengeProcFlg, !c.capped);
        run(0.02);
        EXPECT_TRUE(vc_->volumeShutter.b_VolumeChengeProcFlg);
    }
    EXPECT_EQ(photos(), 0u);
}

TEST_F(VolumeShutterTest, PressWhileNotArmedIsOnlyUndone) {
    start(CameraPosiPhoto, 0.5f, 0.5);
    key(true);
    run(0.21);
    EXPECT_FLOAT_EQ(volume(), 0.5f);
    run(3.0);
    EXPECT_EQ(photos(), 0u);
    EXPECT_EQ(SettingFile::getVolumeShutterCnt(), 0);
}

// Presses 0.4 s apart: only the first shoots; after 0.7 s of quiet the next one shoots again.
TEST_F(VolumeShutterTest, PressesCloserThanTheQuietTimeCountOnce) {
    start(CameraPosiPhoto, 0.5f);
    key(true);
    run(0.4);
    key(true);
    run(0.4);
    key(false);
    run(3.0);
    EXPECT_EQ(photos(), 1u);
    EXPECT_EQ(SettingFile::getVolumeShutterCnt(), 1);
    key(true);
    run(0.7);
    key(true);
    run(3.0);
    EXPECT_EQ(photos(), 3u) << "0.7 s of quiet is enough";
}

TEST_F(VolumeShutterTest, StepsOfTheThresholdOrMoreAreIgnoredAndNotUndone) {
    start(CameraPosiPhoto, 0.5f);
    for (float to : {0.61f, 0.39f, 0.8f}) {
        SCOPED_TRACE(to);
        session().setOutputVolume(to);
        run(1.0);
        EXPECT_FLOAT_EQ(volume(), to);
        session().setOutputVolume(0.5f);
        run(1.0);
    }
    EXPECT_EQ(photos(), 0u);
    session().setOutputVolume(0.5f + 0.109f);
    run(3.0);
    EXPECT_EQ(photos(), 1u) << "a step just under 0.11 is a key";
}

TEST_F(VolumeShutterTest, VolumesWithinTheEchoDistanceOfTheBaselineAreNoPress) {
    start(CameraPosiPhoto, 0.5f);
    session().setOutputVolume(0.504f);
    run(3.0);
    EXPECT_EQ(photos(), 0u);
    EXPECT_FLOAT_EQ(volume(), 0.504f) << "an echo is not undone";
    session().setOutputVolume(0.5f);
    run(1.0);
    session().setOutputVolume(0.506f);
    run(3.0);
    EXPECT_EQ(photos(), 1u);
}

TEST_F(VolumeShutterTest, AnotherScreenInFrontOrASaveInFlightTakesNoPhoto) {
    start(CameraPosiPhoto, 0.5f);
    vc_->setup.i_Proc = ScreenProcSetting;
    key(true);
    run(1.0);
    EXPECT_FLOAT_EQ(volume(), 0.5625f) << "neither acted on nor undone";
    vc_->setup.i_Proc = ScreenProcCamera;
    session().setOutputVolume(0.5f);
    run(1.0);

    vc_->shutter.i_PhotoRecCnt = 1;
    key(true);
    run(0.21);
    EXPECT_FLOAT_EQ(volume(), 0.5f) << "undone";
    run(2.0);
    EXPECT_EQ(photos(), 0u);
    EXPECT_FALSE(vc_->shutter.b_VolumePhotoShutterFlg);
    vc_->shutter.i_PhotoRecCnt = 0;
}

TEST_F(VolumeShutterTest, VideoModeStartsAndStopsAMovieAndCountsTheStartOnly) {
    start(CameraPosiVideo, 0.5f);
    key(true);
    EXPECT_TRUE(vc_->video.b_RecFlg);
    run(0.049);
    EXPECT_FLOAT_EQ(volume(), 0.5625f);
    run(0.002);
    EXPECT_FLOAT_EQ(volume(), 0.5f) << "restored 0.05 s after a video press";
    run(2.0);
    EXPECT_TRUE(recording());
    key(false);
    EXPECT_FALSE(vc_->video.b_RecFlg);
    run(5.0);
    EXPECT_EQ(movies(), 1u);
    EXPECT_EQ(SettingFile::getVolumeShutterCnt(), 1);
    EXPECT_FALSE(vc_->video.b_VolumeVideoShutterFlg);
}

// The arming chime plays quietly each time the baseline is read.
TEST_F(VolumeShutterTest, ArmingChimeAtOneFifthVolume) {
    start(CameraPosiPhoto, 0.5f);
    const auto& player = vc_->services().soundPlayer;
    ASSERT_TRUE(vc_->shutter.ojAvAudio);
    EXPECT_FLOAT_EQ(player->volume(*vc_->shutter.ojAvAudio), 0.2f);
    EXPECT_GE(player->playCount(*vc_->shutter.ojAvAudio), 1);
}

// A capped baseline is the screen's, not the person's: resigning or leaving gives their own
// volume back, and becoming active caps it again.
TEST_F(VolumeShutterTest, PersonsOwnVolumeComesBackWhenDisarmed) {
    start(CameraPosiPhoto, 1.0f);
    EXPECT_FLOAT_EQ(volume(), 0.9f);
    application_.resignActive();
    run(0.1);
    EXPECT_FLOAT_EQ(volume(), 1.0f);
    application_.becomeActive();
    run(2.0);
    EXPECT_FLOAT_EQ(volume(), 0.9f);
    key(true);
    run(0.3);
    vc_->subProcEnd();
    run(0.1);
    EXPECT_FLOAT_EQ(volume(), 1.0f);
}

TEST_F(VolumeShutterTest, ResignRightAfterAPressStillUndoesIt) {
    start(CameraPosiPhoto, 0.5f);
    key(true);
    application_.resignActive();
    run(0.5);
    EXPECT_FLOAT_EQ(volume(), 0.5f);
}

TEST_F(VolumeShutterTest, ReturnFromAnotherScreenRearmsAfterOneSecond) {
    start(CameraPosiPhoto, 0.5f);
    vc_->setup.i_Proc = ScreenProcSetting;
    vc_->viewWillAppear(false);
    EXPECT_FALSE(vc_->volumeShutter.b_VolumeChengeProcFlg);
    run(0.99);
    EXPECT_FALSE(vc_->volumeShutter.b_VolumeChengeProcFlg);
    run(0.02);
    EXPECT_TRUE(vc_->volumeShutter.b_VolumeChengeProcFlg);
}

}  // namespace
}  // namespace camera
