// Real recordings of the synthetic camera and tone through the screen, read back with ffprobe.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/app/camera/fixtures/VideoScreenFixture.h"

namespace camera::videotest {
namespace {

struct RecordingCase {
    bool gps;
    int orientationNow;
    const char* rotation;  // what ffprobe reports, "" for none
};

TEST(VideoRecordingTest, TwoSecondsOfFramesAndToneLandAsH264AndAac) {
    const RecordingCase cases[] = {{true, 1, "rotation=-90"}, {false, 3, ""}, {true, 4, "rotation=-180"}};
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(std::string("gps ") + (c.gps ? "on" : "off") + ", orientation " + std::to_string(c.orientationNow));
        VideoScreen screen;
        screen.show();
        ViewController& vc = *screen.vc_;
        SettingFile::setSettingVideoGpsUse(c.gps);
        vc.setup.gpsInfo = std::make_shared<FixedLocation>(35.6895f, 139.6917f);
        vc.rotation.orientationNow = c.orientationNow;

        vc.actBtnRec();
        // The orientation is fixed for the whole recording.
        vc.rotation.orientationNow = 1;
        screen.run(2.0);
        vc.actBtnRec();
        screen.run(3.0);
        ASSERT_EQ(vc.video.i_VideoSaveError, VideoSaveOK);

        const std::filesystem::path movie = screen.pictures() / "IMG_0001.MOV";
        ASSERT_TRUE(std::filesystem::exists(movie));
        const std::string probed = probe(movie);
        EXPECT_NE(probed.find("codec_name=h264\ncodec_type=video"), std::string::npos) << probed;
        EXPECT_NE(probed.find("codec_name=aac\ncodec_type=audio"), std::string::npos) << probed;
        const auto duration = probeDuration(probed);
        ASSERT_TRUE(duration) << probed;
        EXPECT_NEAR(*duration, 2.0, 0.25);
        if (*c.rotation) {
            EXPECT_NE(probed.find(c.rotation), std::string::npos) << probed;
        } else {
            EXPECT_EQ(probed.find("rotation="), std::string::npos) << probed;
        }
        const bool tagged = probed.find("+35.6895+139.6917") != std::string::npos;
        EXPECT_EQ(tagged, c.gps) << probed;
        const auto asset = screen.library_->newestAsset();
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->location.has_value(), c.gps);
    }
}

TEST(VideoRecordingTest, GpsOnWithoutAFixLeavesTheMovieUntagged) {
    VideoScreen screen;
    screen.show();
    ViewController& vc = *screen.vc_;
    SettingFile::setSettingVideoGpsUse(true);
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

}  // namespace
}  // namespace camera::videotest
