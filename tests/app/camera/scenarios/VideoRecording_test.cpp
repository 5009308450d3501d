// Real recordings of the synthetic camera and tone through the screen, read back with ffprobe.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/app/camera/fixtures/VideoScreenFixture.h"

namespace camera::videotest {
namespace {

// The rotation field is the text ffprobe is expected to print for the movie. An empty string means
// no rotation tag may appear at all.
struct RecordingCase {
    bool gps;
    int orientationNow;
    const char* rotation;  // what ffprobe reports, "" for none
};

TEST(VideoRecordingTest, TwoSecondsOfFramesAndToneLandAsH264AndAac) {
    // Orientation 1 records as -90, 3 records with no rotation tag, and 4 records as -180.
    const RecordingCase cases[] = {{true, 1, "rotation=-90"}, {false, 3, ""}, {true, 4, "rotation=-180"}};
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(std::string("gps ") + (c.gps ? "on" : "off") + ", orientation " + std::to_string(c.orientationNow));
        VideoScreen screen;
        screen.show();
        ViewController& vc = *screen.vc_;
        SettingFile::setSettingVideoGpsUse(c.gps);
        // The fixed place should appear in the probe output as "+35.6895+139.6917" only when GPS
        // use is on.
        vc.setup.gpsInfo = std::make_shared<FixedLocation>(35.6895f, 139.6917f);
        vc.rotation.orientationNow = c.orientationNow;

        // The wall time is taken before recording starts, because both the file and the library
        // are dated by the start.
        const auto started = screen.clock_->wallNow();
        vc.actBtnRec();
        // The orientation is fixed for the whole recording.
        vc.rotation.orientationNow = 1;
        screen.run(2.0);
        // The second press stops the roughly 2 s recording, and 3 s are allowed for the save.
        vc.actBtnRec();
        screen.run(3.0);
        ASSERT_EQ(vc.video.i_VideoSaveError, VideoSaveOK);

        const std::filesystem::path movie = screen.pictures() / "IMG_0001.MOV";
        ASSERT_TRUE(std::filesystem::exists(movie));
        const std::string probed = probe(movie);
        // ffprobe prints codec_name immediately followed by codec_type, so each stream is matched
        // as that pair of lines.
        EXPECT_NE(probed.find("codec_name=h264\ncodec_type=video"), std::string::npos) << probed;
        EXPECT_NE(probed.find("codec_name=aac\ncodec_type=audio"), std::string::npos) << probed;
        const auto duration = probeDuration(probed);
        ASSERT_TRUE(duration) << probed;
        EXPECT_NEAR(*duration, 2.0, 0.25);
        // Dereferencing the pointer tests for a non-empty expected string.
        if (*c.rotation) {
            EXPECT_NE(probed.find(c.rotation), std::string::npos) << probed;
        } else {
            EXPECT_EQ(probed.find("rotation="), std::string::npos) << probed;
        }
        const bool tagged = probed.find("+35.6895+139.6917") != std::string::npos;
        EXPECT_EQ(tagged, c.gps) << probed;
        // Dated by the start, in the file (as other programs read it) and in the library.
        EXPECT_EQ(movieCreateDates(movie), twoTrackCreateDates(started));
        const auto asset = screen.library_->newestAsset();
        ASSERT_TRUE(asset);
        // The library asset carries a location exactly when GPS use was on.
        EXPECT_EQ(asset->location.has_value(), c.gps);
        EXPECT_EQ(utcDateText(asset->creationDate), utcDateText(started));
    }
}

TEST(VideoRecordingTest, GpsOnWithoutAFixLeavesTheMovieUntagged) {
    VideoScreen screen;
    screen.show();
    ViewController& vc = *screen.vc_;
    SettingFile::setSettingVideoGpsUse(true);
    // With no location source the GPS setting alone must tag neither the library asset nor the
    // file, and the file has no ISO6709 key.
    vc.setup.gpsInfo.reset();
    vc.actBtnRec();
    screen.run(1.0);
    vc.actBtnRec();
    screen.run(3.0);
    const auto asset = screen.library_->newestAsset();
    ASSERT_TRUE(asset);
    EXPECT_FALSE(asset->location.has_value());
    EXPECT_EQ(probe(screen.pictures() / asset->fileName).find("ISO6709"), std::string::npos);
}

// A microphone allowed while the first movie is being recorded does not cut that movie: it joins
// once the movie is saved, and the next movie has sound.
TEST(VideoRecordingTest, AMicrophoneAllowedDuringARecordingJoinsAfterItsSave) {
    VideoScreen screen;
    // The screen is only built here, so the microphone prompt can be intercepted before the root
    // view controller is set and the session is configured. A fatal failure inside makeScreen has
    // to be checked explicitly.
    screen.makeScreen();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::function<void(bool)> micAnswer;
    // The prompt's answer callback is stored rather than called, so the test decides when the
    // microphone is allowed.
    screen.cameras_->setAsk(capture::MediaType::Audio,
                            [&micAnswer](std::function<void(bool)> answer) { micAnswer = std::move(answer); });
    screen.window_->setRootViewController(screen.vc_);
    screen.run(1.5);
    ViewController& vc = *screen.vc_;
    ASSERT_TRUE(micAnswer) << "the movie session asks for the microphone";

    vc.actBtnRec();
    screen.run(1.0);
    // The microphone is granted one second into the first recording.
    micAnswer(true);
    screen.run(1.0);
    EXPECT_TRUE(screen.recording()) << "the running movie goes on";
    // The running movie carries on without audio input, and the input only appears after that
    // movie is saved.
    EXPECT_FALSE(vc.capture.audioInput);
    vc.actBtnRec();
    screen.run(3.0);
    ASSERT_EQ(vc.video.i_VideoSaveError, VideoSaveOK);
    EXPECT_TRUE(vc.capture.audioInput);

    vc.actBtnRec();
    screen.run(2.0);
    vc.actBtnRec();
    screen.run(3.0);
    ASSERT_EQ(vc.video.i_VideoSaveError, VideoSaveOK);
    // The first movie has only video, while the second has an AAC audio track.
    const std::string first = probe(screen.pictures() / "IMG_0001.MOV");
    const std::string second = probe(screen.pictures() / "IMG_0002.MOV");
    EXPECT_NE(first.find("codec_type=video"), std::string::npos) << first;
    EXPECT_EQ(first.find("codec_type=audio"), std::string::npos) << first;
    EXPECT_NE(second.find("codec_name=aac\ncodec_type=audio"), std::string::npos) << second;
}

}  // namespace
}  // namespace camera::videotest
