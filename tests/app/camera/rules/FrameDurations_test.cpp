/*
 * Checks runFrameRate, which limits the saved frame rate by the format's top rate, and
 * frameDurations, which turns that rate into minimum and maximum frame durations for photo or
 * video mode. Each case feeds the first result into the second, so a rate of zero shows that no
 * durations are produced.
 */
#include "app/camera/rules/FrameDurations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace camera {
namespace {

// Expected values: frameRate is runFrameRate's result, and each timescale n gives a duration of
// one over n.
struct DurationCase {
    std::string name;
    int saveFps;
    double formatMax;
    CameraPosi posi;
    int frameRate;                       // i_FrameRate
    std::optional<int> minTimescale;     // none: no durations
    int maxTimescale = 0;
};

class FrameDurationTable : public ::testing::TestWithParam<DurationCase> {};

TEST_P(FrameDurationTable, Durations) {
    const DurationCase& c = GetParam();
    const int rate = runFrameRate(c.saveFps, c.formatMax);
    EXPECT_EQ(rate, c.frameRate);
    const auto d = frameDurations(rate, c.posi);
    ASSERT_EQ(d.has_value(), c.minTimescale.has_value());
    if (!d) return;
    EXPECT_EQ(d->minDuration, (FrameDuration{1, *c.minTimescale}));
    EXPECT_EQ(d->maxDuration, (FrameDuration{1, c.maxTimescale}));
}

// The rate is the smaller of the two inputs, with the format's top truncated: 29.97 gives 29,
// while 0.5 and -5 give 0 and so no durations. The minimum duration is one over the rate in both
// modes, and the video maximum equals it. In the photo cases the maximum is two thirds of the
// rate, truncated but not below 1: 30 gives 20, 24 gives 16, 20 gives 13, and 1 stays 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDurationTable,
    ::testing::Values(DurationCase{"Photo30", 30, 30, CameraPosiPhoto, 30, 30, 20},
                      DurationCase{"Photo30OnFastFormat", 30, 240, CameraPosiPhoto, 30, 30, 20},
                      DurationCase{"Video60", 60, 60, CameraPosiVideo, 60, 60, 60},
                      DurationCase{"Video30On60Format", 30, 60, CameraPosiVideo, 30, 30, 30},
                      DurationCase{"PhotoCappedAt24", 30, 24, CameraPosiPhoto, 24, 24, 16},
                      DurationCase{"VideoCappedTruncates", 30, 29.97, CameraPosiVideo, 29, 29, 29},
                      DurationCase{"PhotoAt20", 30, 20, CameraPosiPhoto, 20, 20, 13},
                      DurationCase{"PhotoAt1KeepsAPositiveTimescale", 30, 1.5, CameraPosiPhoto, 1, 1, 1},
                      DurationCase{"BelowOneFrameHasNoDurations", 30, 0.5, CameraPosiVideo, 0, std::nullopt},
                      DurationCase{"NegativeFormatMax", 30, -5, CameraPosiPhoto, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<DurationCase>& info) { return info.param.name; });

}  // namespace
}  // namespace camera
