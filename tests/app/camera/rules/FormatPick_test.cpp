/*
 * Checks pickFormat, which matches a resolution-table row against a list of capture formats. It
 * returns the chosen index with that format's size, top frame rate, zoom and field of view. An
 * exact size match wins first. Failing that, a large 4:3 photo row on class 8 or above may fall
 * back to the widest larger 4:3 format, marked by b_MaxResolutionFlg. The table cases probe each
 * bound: frame-rate limits, minimum widths, the 4:3 aspect, not-420 formats and empty range lists.
 */
#include "app/camera/rules/FormatPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/camera/rules/ResolutionTables.h"
#include "tests/app/camera/fixtures/FormatFixtures.h"

namespace camera {
namespace {

using testing::fmt;
using testing::fmtNot420;

// Rows are taken by position from the real tables, so the trailing comments state what those
// positions must hold.
const ResoRow kPhoto4032 = resolutionPhotoBackCandidates()[0];   // 4032 x 3024, 20..240
const ResoRow kPhoto3264 = resolutionPhotoBackCandidates()[2];   // 3264 x 2448
const ResoRow kPhoto1920 = resolutionPhotoBackCandidates()[6];   // 1920 x 1080, 20..240
const ResoRow kVideoFhd60 = resolutionVideoBackCandidates()[1];  // 1920 x 1080, 60..240
const ResoRow kVideoFhd30 = resolutionVideoBackCandidates()[2];  // 1920 x 1080, 30..240
const ResoRow kFront3088 = resolutionPhotoFrontCandidates()[0];  // 3088 x 2320, 30..240

// Context fields are the device class, the capture mode and the camera side.
constexpr FormatPickContext kPhotoBack8{8, CameraPosiPhoto, CameraDevBack};
constexpr FormatPickContext kPhotoFront8{8, CameraPosiPhoto, CameraDevFront};
constexpr FormatPickContext kVideoBack11{11, CameraPosiVideo, CameraDevBack};

struct PickCase {
    std::string name;
    ResoRow row;
    FormatPickContext ctx;
    std::vector<CaptureFormatInfo> formats;
    // index is the expected position in formats, and fallback is the expected b_MaxResolutionFlg.
    std::optional<std::size_t> index;  // none: no format
    bool fallback = false;
};

class FormatPickTable : public ::testing::TestWithParam<PickCase> {};

// When a format is picked, its reported width, height and top rate must come from formats[index],
// with the top rate read from the first range only.
TEST_P(FormatPickTable, Picks) {
    const PickCase& c = GetParam();
    const auto pick = pickFormat(c.row, c.formats, c.ctx);
    ASSERT_EQ(pick.has_value(), c.index.has_value());
    if (!pick) return;
    EXPECT_EQ(pick->index, *c.index);
    EXPECT_EQ(pick->b_MaxResolutionFlg, c.fallback);
    const CaptureFormatInfo& f = c.formats[*c.index];
    EXPECT_EQ(pick->width, f.width);
    EXPECT_EQ(pick->height, f.height);
    EXPECT_EQ(pick->maxFrameRate, f.frameRateRanges.front().maxFrameRate);
    EXPECT_GT(pick->width, 0);
    EXPECT_GT(pick->height, 0);
}

// Fallback needs a top rate from 20 to 240 inclusive and a width of at least 3500 on the back
// camera (2000 on the front), at exactly 4:3. So 3500 x 2625 passes, while 3960 x 3000 at 1.32 and
// 4020 x 3000 at 1.34 fail. An exact match anywhere beats an earlier fallback, and equal-width
// fallbacks keep the first. Fallback never applies in video mode or on class 7. Video rows need
// the top rate inside the row's range, so 59.94 and 29.97 fall short. The lambda names each
// instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatPickTable,
    ::testing::Values(
        PickCase{"ExactMatch", kPhoto4032, kPhotoBack8, {fmt(1920, 1080, 60), fmt(4032, 3024, 30)}, 1, false},
        PickCase{"FirstExactMatchWins", kPhoto1920, kPhotoBack8,
                 {fmt(1920, 1080, 30), fmt(1920, 1080, 60)}, 0, false},
        // The worked example: a class-8 phone without 4032 x 3024 but with 4224 x 3168 at 30.
        PickCase{"FallbackFormat", kPhoto4032, kPhotoBack8,
                 {fmt(1920, 1080, 60), fmt(4224, 3168, 30), fmt(1280, 720, 240)}, 1, true},
        PickCase{"WiderFallbackFirst", kPhoto4032, kPhotoBack8,
                 {fmt(4224, 3168, 30), fmt(4000, 3000, 30)}, 0, true},
        PickCase{"WiderFallbackLast", kPhoto4032, kPhotoBack8,
                 {fmt(4000, 3000, 30), fmt(4224, 3168, 30)}, 1, true},
        PickCase{"EqualWidthsKeepTheFirst", kPhoto4032, kPhotoBack8,
                 {fmt(4224, 3168, 30), fmt(4224, 3168, 60)}, 0, true},
        PickCase{"ExactAfterFallbackWins", kPhoto4032, kPhotoBack8,
                 {fmt(4224, 3168, 30), fmt(4032, 3024, 30)}, 1, false},
        PickCase{"FallbackTopBelow20", kPhoto4032, kPhotoBack8, {fmt(4224, 3168, 19.99)}, std::nullopt},
        PickCase{"FallbackTopAt20", kPhoto4032, kPhotoBack8, {fmt(4224, 3168, 20)}, 0, true},
        PickCase{"FallbackTopAt240", kPhoto4032, kPhotoBack8, {fmt(4224, 3168, 240)}, 0, true},
        PickCase{"FallbackTopAt241", kPhoto4032, kPhotoBack8, {fmt(4224, 3168, 241)}, std::nullopt},
        PickCase{"FallbackNotInVideo", kPhoto4032, FormatPickContext{11, CameraPosiVideo, CameraDevBack},
                 {fmt(4224, 3168, 30)}, std::nullopt},
        PickCase{"FallbackNotOnClass7", kPhoto4032, FormatPickContext{7, CameraPosiPhoto, CameraDevBack},
                 {fmt(4224, 3168, 30)}, std::nullopt},
        PickCase{"FallbackOnClass11", kPhoto4032, FormatPickContext{11, CameraPosiPhoto, CameraDevBack},
                 {fmt(4224, 3168, 30)}, 0, true},
        PickCase{"BackThresholdBelow", kPhoto4032, kPhotoBack8, {fmt(3499, 2624, 30)}, std::nullopt},
        PickCase{"BackThresholdAt", kPhoto4032, kPhotoBack8, {fmt(3500, 2625, 30)}, 0, true},
        PickCase{"FrontThresholdBelow", kFront3088, kPhotoFront8, {fmt(1999, 1499, 30)}, std::nullopt},
        PickCase{"FrontThresholdAt", kFront3088, kPhotoFront8, {fmt(2000, 1500, 30)}, 0, true},
        PickCase{"AspectAt132", kPhoto4032, kPhotoBack8, {fmt(3960, 3000, 30)}, std::nullopt},
        PickCase{"AspectAt134", kPhoto4032, kPhotoBack8, {fmt(4020, 3000, 30)}, std::nullopt},
        PickCase{"WideFormatIsNoFallback", kPhoto4032, kPhotoBack8, {fmt(3840, 2160, 30)}, std::nullopt},
        // Only rows that are themselves large 4:3 may be served by a larger 4:3 format.
        PickCase{"NoFallbackForWideRow", kPhoto1920, kPhotoBack8, {fmt(4224, 3168, 30)}, std::nullopt},
        PickCase{"NoFallbackForSmall43Row", kPhoto3264, kPhotoBack8, {fmt(4224, 3168, 30)}, std::nullopt},
        PickCase{"Fhd60TopBelow60", kVideoFhd60, kVideoBack11, {fmt(1920, 1080, 59.94)}, std::nullopt},
        PickCase{"Fhd60TopAt60", kVideoFhd60, kVideoBack11, {fmt(1920, 1080, 60)}, 0, false},
        PickCase{"Fhd60TopAt240", kVideoFhd60, kVideoBack11, {fmt(1920, 1080, 240)}, 0, false},
        PickCase{"Fhd60TopAt241", kVideoFhd60, kVideoBack11, {fmt(1920, 1080, 241)}, std::nullopt},
        PickCase{"Fhd30TopAt30", kVideoFhd30, kVideoBack11, {fmt(1920, 1080, 30)}, 0, false},
        PickCase{"Fhd30TopBelow30", kVideoFhd30, kVideoBack11, {fmt(1920, 1080, 29.97)}, std::nullopt},
        PickCase{"PhotoTopAt20", kPhoto1920, kPhotoBack8, {fmt(1920, 1080, 20)}, 0, false},
        PickCase{"FrontPhotoTopAt20", resolutionPhotoFrontCandidates()[4], kPhotoFront8,
                 {fmt(1280, 960, 20)}, std::nullopt},
        PickCase{"Not420NeverMatches", kPhoto1920, kPhotoBack8, {fmtNot420(1920, 1080, 30)}, std::nullopt},
        PickCase{"Not420NeverFallsBack", kPhoto4032, kPhotoBack8, {fmtNot420(4224, 3168, 30)}, std::nullopt},
        PickCase{"Not420PassedOver", kPhoto1920, kPhotoBack8,
                 {fmtNot420(1920, 1080, 30), fmt(1920, 1080, 30)}, 1, false},
        PickCase{"EmptyRangesPassedOver", kPhoto1920, kPhotoBack8,
                 {CaptureFormatInfo{1920, 1080, true, {}, 4.0, 60.0f}, fmt(1920, 1080, 30)}, 1, false},
        PickCase{"EmptyRangesNeverFallsBack", kPhoto4032, kPhotoBack8,
                 {CaptureFormatInfo{4224, 3168, true, {}, 4.0, 60.0f}}, std::nullopt},
        PickCase{"OnlyTheFirstRangeCounts", kVideoFhd60, kVideoBack11,
                 {CaptureFormatInfo{1920, 1080, true, {{1, 30}, {1, 60}}, 4.0, 60.0f}}, std::nullopt},
        PickCase{"NoFormats", kPhoto4032, kPhotoBack8, {}, std::nullopt},
        PickCase{"ZeroSizeRowAndFormat", ResoRow{0, 0, 0, 240, 0, 0, 1.0f, 30, 0}, kPhotoBack8,
                 {fmt(0, 0, 30)}, std::nullopt}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return info.param.name; });

// fmt's two extra arguments set the zoom and field of view, which must come through unchanged.
TEST(FormatPick, CarriesZoomAndFieldOfViewOfThePickedFormat) {
    const std::vector<CaptureFormatInfo> formats{fmt(4032, 3024, 30, 123.75, 72.5f)};
    const auto pick = pickFormat(kPhoto4032, formats, kPhotoBack8);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->maxZoomFactor, 123.75);
    EXPECT_EQ(pick->fieldOfView, 72.5f);
}

// The five widths are distinct, so every order can be visited. In each order, 4224 x 3168 must win
// over the other 4:3 candidates, 4000 x 3000 and 3600 x 2700, and the returned index must point at
// it.
TEST(FormatPick, FallbackIsTheWidestInEveryOrder) {
    std::vector<CaptureFormatInfo> formats{fmt(4000, 3000, 30), fmt(1920, 1080, 60), fmt(4224, 3168, 30),
                                           fmt(3840, 2160, 30), fmt(3600, 2700, 60)};
    // next_permutation covers all 120 orders only if the sequence starts sorted under the same
    // comparator.
    std::sort(formats.begin(), formats.end(), [](const auto& a, const auto& b) { return a.width < b.width; });
    do {
        const auto pick = pickFormat(kPhoto4032, formats, kPhotoBack8);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->width, 4224);
        EXPECT_TRUE(pick->b_MaxResolutionFlg);
        EXPECT_EQ(formats[pick->index].width, 4224);
    } while (std::next_permutation(formats.begin(), formats.end(),
                                   [](const auto& a, const auto& b) { return a.width < b.width; }));
}

}  // namespace
}  // namespace camera
