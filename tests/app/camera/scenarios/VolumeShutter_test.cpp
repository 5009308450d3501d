// The volume keys as a shutter, on the manual clock: the screen with the synthetic camera, a real
// library and the in-application volume model, pressed as the window's + and - keys press it; and
// beside an audio server that the desktop changes and that goes away and comes back.
#include <memory>

#include <gtest/gtest.h>

#include "platform/capture/audio_session.h"
#include "platform/capture/movie_file_output.h"
#include "platform/media/output_volume.h"
#include "platform/photos/library.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"
#include "tests/support/fake_audio_server.h"

namespace camera {
namespace {

using testing::makeTempHome;
using testing::ScreenHarness;

class VolumeShutterTest : public ::testing::Test, public ScreenHarness {
protected:
    explicit VolumeShutterTest(std::function<void(CameraServices&)> configureServices = {})
        : ScreenHarness(makeTempHome(), true,
                        {.libraryStatus = photos::AuthorizationStatus::Authorized, .configureServices = configureServices}) {}

    // The screen in the mode, with the volume at `volume` before it first appears.
    void start(CameraPosi posi, float volume, double settle = 2.0) {
        SettingFile::setSettingCameraPosi(posi);
        SettingFile::setSettingBurst(true);
        showScreen(0.0);
        ASSERT_TRUE(vc_);
        session().setOutputVolume(volume);
        loop_.runPending();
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

// The person drags the desktop's volume (a step the keys never make) and the window keeps the
// focus: a press is then set back to their level, which is theirs to keep when the keys disarm.
TEST_F(VolumeShutterTest, AfterADragAPressIsSetBackToThePersonsLevel) {
    struct Case {
        float armedAt;
        float draggedTo;
        bool up;
    };
    start(CameraPosiPhoto, 0.5f);
    int shots = 0;
    for (const Case c : {Case{0.5f, 0.05f, true}, Case{1.0f, 0.0f, true}, Case{0.3f, 0.8f, false}, Case{0.5f, 1.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << c.armedAt << " dragged to " << c.draggedTo);
        session().setOutputVolume(c.armedAt);
        run(0.5);
        vc_->subVolumeChangeShutterGet(true);
        vc_->subVolumeChangeShutterStart(true);
        run(2.0);
        session().setOutputVolume(c.draggedTo);
        run(1.0);
        EXPECT_EQ(photos(), static_cast<std::size_t>(shots)) << "a drag is no press";
        EXPECT_FLOAT_EQ(volume(), c.draggedTo) << "nor undone";
        key(c.up);
        run(0.21);
        EXPECT_FLOAT_EQ(volume(), c.draggedTo);
        run(3.0);
        EXPECT_EQ(photos(), static_cast<std::size_t>(++shots));
        application_.resignActive();
        run(0.1);
        EXPECT_FLOAT_EQ(volume(), c.draggedTo) << "no older level is given back";
        application_.becomeActive();
        run(0.1);
    }
}

// The screen beside an audio server that the test plays the desktop of.
class VolumeServerTest : public VolumeShutterTest {
protected:
    VolumeServerTest() : VolumeServerTest(std::make_shared<test_support::FakeAudioServer>(0.5f)) {}
    explicit VolumeServerTest(std::shared_ptr<test_support::FakeAudioServer> server)
        : VolumeShutterTest([server](CameraServices& services) {
              services.audioSession = std::make_shared<capture::AudioSession>(
                  media::OutputVolume::makeDefault(services.loop, server->connector(), 1.0));
          }),
          server_(std::move(server)) {}

    test_support::FakeAudioServer& server() { return *server_; }

    std::shared_ptr<test_support::FakeAudioServer> server_;
};

// Another default output (headphones plugged in) comes with its own level: it is read, nothing is
// taken and nothing is set; the keys then work on it, set back to its level. A press just before
// is not undone on the new output.
TEST_F(VolumeServerTest, AnotherOutputIsNoPress) {
    struct Case {
        const char* output;
        float level;
        bool pressJustBefore;
    };
    start(CameraPosiPhoto, 0.5f);
    int shots = 0;
    for (const Case c : {Case{"headphones", 0.53f, false}, Case{"speakers", 0.47f, false},
                         Case{"hdmi", 0.9f, false}, Case{"headphones", 0.55f, true}}) {
        SCOPED_TRACE(::testing::Message() << c.output << " " << c.level << (c.pressJustBefore ? " after a press" : ""));
        if (c.pressJustBefore) {
            key(true);
            ++shots;
        }
        run(0.1);
        server().chooseOutput(c.output, c.level);
        run(3.0);
        EXPECT_EQ(photos(), static_cast<std::size_t>(shots));
        EXPECT_FLOAT_EQ(server().level(), c.level) << "nothing set";
        key(false);
        run(0.21);
        EXPECT_FLOAT_EQ(server().level(), c.level) << "a press is set back to the new output's level";
        run(3.0);
        EXPECT_EQ(photos(), static_cast<std::size_t>(++shots));
    }
}

// The server goes away: the keys (+ / -) step the model and shoot; it comes back: its level is the
// baseline, nothing is taken on its return, and its volume is the keys' again.
TEST_F(VolumeServerTest, ServerAwayAndBack) {
    start(CameraPosiPhoto, 0.5f);
    server().goAway();
    run(1.0);
    EXPECT_EQ(session().volumeService().backendName(), "model");
    key(true);
    run(0.21);
    EXPECT_FLOAT_EQ(volume(), 0.5f) << "the model is set back";
    run(3.0);
    EXPECT_EQ(photos(), 1u);

    key(true);
    server().setLevel(0.45f);
    server().comeBack();
    run(media::OutputVolume::kReconnectSeconds + 3.0);
    EXPECT_EQ(server().connections(), 2);
    EXPECT_EQ(photos(), 2u) << "only the press before the return";
    EXPECT_FLOAT_EQ(server().level(), 0.45f) << "nothing set on the return";
    key(true);
    EXPECT_FLOAT_EQ(server().level(), 0.5125f);
    run(0.21);
    EXPECT_FLOAT_EQ(server().level(), 0.45f);
    run(3.0);
    EXPECT_EQ(photos(), 3u);
}

}  // namespace
}  // namespace camera
