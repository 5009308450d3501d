#include "app/camera/rules/ResolutionFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/camera/rules/ResoChoice.h"
#include "app/camera/rules/ResolutionTables.h"
#include "tests/app/camera/fixtures/FormatFixtures.h"

namespace camera {
namespace {

using testing::fmt;
using testing::fmtNot420;

// The rows of `candidates` at the given positions.
ResoTable rowsAt(const ResoTable& candidates, std::vector<int> positions) {
    ResoTable rows;
    for (int p : positions) rows.push_back(candidates.at(p));
    return rows;
}

// The expected rows are given as positions so each case stays short; rowsAt turns them into full
// rows.
struct FilterCase {
    std::string name;
    FormatPickContext ctx;
    std::vector<CaptureFormatInfo> formats;
    std::vector<int> keptCandidates;  // positions in the mode's and side's candidate table
};

class ResolutionFilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ResolutionFilterTable, KeepsRows) {
    const FilterCase& c = GetParam();
    // Expected rows come from the same candidate table the filter works from, chosen by the
    // context's mode and side.
    const ResoTable expected = rowsAt(resolutionCandidates(c.ctx.posi, c.ctx.dev), c.keptCandidates);
    EXPECT_EQ(buildResoTable(c.formats, c.ctx), expected);
}

// For back photos these formats keep the 4032 x 3024, 3840 x 2160, 3264 x 2448, 1920 x 1080 and
// 1280 x 720 rows. Nothing serves 2592 x 1936, and of the two squares only the 3024 one stays.
const std::vector<CaptureFormatInfo> kBackCamera{fmt(4032, 3024, 30), fmt(3840, 2160, 60), fmt(3264, 2448, 30),
                                                 fmt(1920, 1080, 60), fmt(1280, 720, 60)};
// No format reaches 60 frames per second, so the 1920 video row at 60 is dropped.
const std::vector<CaptureFormatInfo> kFhd30Only{fmt(3840, 2160, 30), fmt(1920, 1080, 30), fmt(1280, 720, 30)};

// A format topping out at 240 frames serves both 1920 video rows, one at 241 serves none, and a
// top of 20 serves only the back photo row. With both 3088 front heights the 2316 rows stay and
// the 2320 rows go; at 7 a lone 2320 format keeps its own rows, and from 9 it also serves the 2316
// rows, which then win. The 2448 square stays when no 3024 square precedes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionFilterTable,
    ::testing::Values(
        // The worked example: the 2448 square goes, 2592 x 1936 is not offered.
        FilterCase{"PhotoBackExample", {9, CameraPosiPhoto, CameraDevBack}, kBackCamera, {0, 1, 2, 4, 6, 7}},
        FilterCase{"VideoBackFhd60", {9, CameraPosiVideo, CameraDevBack}, kBackCamera, {0, 1, 2, 3}},
        FilterCase{"VideoBackFhd30", {9, CameraPosiVideo, CameraDevBack}, kFhd30Only, {0, 2, 3}},
        FilterCase{"VideoBackTop240", {9, CameraPosiVideo, CameraDevBack}, {fmt(1920, 1080, 240)}, {1, 2}},
        FilterCase{"VideoBackTop241", {9, CameraPosiVideo, CameraDevBack}, {fmt(1920, 1080, 241)}, {}},
        FilterCase{"Top20BackPhoto", {9, CameraPosiPhoto, CameraDevBack}, {fmt(1920, 1080, 20)}, {6}},
        FilterCase{"Top20FrontPhoto", {9, CameraPosiPhoto, CameraDevFront}, {fmt(1280, 960, 20)}, {}},
        FilterCase{"Top20Video", {9, CameraPosiVideo, CameraDevBack}, {fmt(1920, 1080, 20)}, {}},
        FilterCase{"Not420Ignored", {9, CameraPosiPhoto, CameraDevBack}, {fmtNot420(4032, 3024, 30)}, {}},
        // No 4032 x 3024, but a larger 4:3 format: the two 4032 rows are served by it.
        FilterCase{"FallbackClass8", {8, CameraPosiPhoto, CameraDevBack},
                   {fmt(4224, 3168, 30), fmt(1920, 1080, 60)}, {0, 4, 6}},
        FilterCase{"FallbackNotClass7", {7, CameraPosiPhoto, CameraDevBack},
                   {fmt(4224, 3168, 30), fmt(1920, 1080, 60)}, {6}},
        FilterCase{"FallbackNotInVideo", {8, CameraPosiVideo, CameraDevBack},
                   {fmt(4224, 3168, 30), fmt(1920, 1080, 60)}, {1, 2}},
        // A wide 16:9 format can serve no 4:3 row, so the 4032 rows are not offered.
        FilterCase{"WideFormatServesNo43Row", {8, CameraPosiPhoto, CameraDevBack},
                   {fmt(3840, 2160, 30), fmt(1920, 1080, 30)}, {1, 6}},
        // A 4:3 format above 240 frames cannot be picked either.
        FilterCase{"FallbackFormatTooFast", {8, CameraPosiPhoto, CameraDevBack},
                   {fmt(1920, 1080, 30), fmt(4224, 3168, 241)}, {6}},
        FilterCase{"FrontBothHeights", {9, CameraPosiPhoto, CameraDevFront},
                   {fmt(3088, 2320, 30), fmt(3088, 2316, 30), fmt(1280, 960, 30), fmt(640, 480, 30)},
                   {1, 3, 4, 5, 6}},
        FilterCase{"Front2320OnlyClass7", {7, CameraPosiPhoto, CameraDevFront},
                   {fmt(3088, 2320, 30), fmt(1280, 960, 30), fmt(640, 480, 30)}, {0, 2, 4, 5, 6}},
        // From class 8 the 3088 x 2320 format also stands in for the 2316 rows, and the
        // one-height rule then keeps those.
        FilterCase{"Front2320OnlyClass9", {9, CameraPosiPhoto, CameraDevFront},
                   {fmt(3088, 2320, 30), fmt(1280, 960, 30), fmt(640, 480, 30)}, {1, 3, 4, 5, 6}},
        FilterCase{"FrontFallback", {8, CameraPosiPhoto, CameraDevFront},
                   {fmt(640, 480, 30), fmt(2400, 1800, 30)}, {1, 3, 6}},
        FilterCase{"Back2448SquareAlone", {7, CameraPosiPhoto, CameraDevBack},
                   {fmt(3264, 2448, 30), fmt(1280, 720, 30)}, {2, 5, 7}},
        FilterCase{"VideoFront", {11, CameraPosiVideo, CameraDevFront},
                   {fmt(1920, 1080, 30), fmt(640, 480, 30)}, {0, 2}},
        FilterCase{"NoFormats", {11, CameraPosiPhoto, CameraDevBack}, {}, {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// In the worked example the default row has format and saved width 3264; since nothing was stored,
// it asks for a write-back.
TEST(ResolutionFilter, WorkedExampleDefaultsToThe3264Row) {
    const ResoTable table = buildResoTable(kBackCamera, {9, CameraPosiPhoto, CameraDevBack});
    const auto choice = chooseResoRow(table, CameraPosiPhoto, CameraDevBack, ResoIdxUnset);
    ASSERT_TRUE(choice);
    EXPECT_EQ(table[choice->index].OrgW, 3264);
    EXPECT_EQ(table[choice->index].SaveW, 3264);
    EXPECT_TRUE(choice->writeBack);
}

// Row 4 is the 3024 square and row 5 the 2448 square. The 2448 one goes only when the 3024 one
// comes before it, and of two 2448 squares after it only one is removed.
TEST(ResolutionFilter, BackSquareRuleRemovesOnlyA2448SquareAfterThe3024One) {
    const ResoTable& c = resolutionPhotoBackCandidates();
    ResoTable both = rowsAt(c, {0, 4, 5, 6});
    keepOnePhotoBackSquare(both);
    EXPECT_EQ(both, rowsAt(c, {0, 4, 6}));

    ResoTable smallFirst = rowsAt(c, {5, 4, 6});
    keepOnePhotoBackSquare(smallFirst);
    EXPECT_EQ(smallFirst, rowsAt(c, {5, 4, 6}));

    ResoTable twice = rowsAt(c, {4, 5, 5});
    keepOnePhotoBackSquare(twice);
    EXPECT_EQ(twice, rowsAt(c, {4, 5}));
}

// With no 2316 row present, the one-height rule removes nothing.
TEST(ResolutionFilter, FrontHeightRuleKeepsAll2320RowsWithout2316) {
    const ResoTable& c = resolutionPhotoFrontCandidates();
    ResoTable only2320 = rowsAt(c, {0, 2, 6});
    keepOnePhotoFrontHeight(only2320);
    EXPECT_EQ(only2320, rowsAt(c, {0, 2, 6}));
}

// Whatever a device offers and in whatever order, every kept row is served by the pick and
// every dropped row is not; the kept rows do not depend on the order of the format list.
TEST(ResolutionFilter, NeverKeepsARowThePickCannotServe) {
    // The sizes mix the tables' own formats with odd near-4:3 sizes, and the tops bracket the
    // bounds of 20 and 240 with 19.99 and 241.
    const std::vector<std::pair<int, int>> sizes{{4032, 3024}, {4224, 3168}, {4000, 3000}, {3840, 2160},
                                                 {3264, 2448}, {2592, 1936}, {1920, 1080}, {1280, 720},
                                                 {3088, 2320}, {3088, 2316}, {2400, 1800}, {1280, 960},
                                                 {640, 480},   {3499, 2624}, {1999, 1499}};
    const std::vector<double> tops{19.99, 20, 24, 29.97, 30, 60, 120, 240, 241};
    // A fixed seed makes every run draw the same 400 rounds, so a failure reproduces.
    std::mt19937 rng(20240601);
    // Draws one element uniformly; the vector must not be empty, since size() - 1 would then wrap.
    auto pickOf = [&](auto& v) { return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)]; };

    for (int round = 0; round < 400; ++round) {
        std::vector<CaptureFormatInfo> formats;
        const int count = std::uniform_int_distribution<int>(0, 8)(rng);
        for (int i = 0; i < count; ++i) {
            const auto [w, h] = pickOf(sizes);
            CaptureFormatInfo f = fmt(w, h, pickOf(tops));
            // About one format in six is not 420 and one in ten loses its frame rate ranges, so
            // the filter also meets formats it must skip.
            f.is420 = std::uniform_int_distribution<int>(0, 5)(rng) != 0;
            if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) f.frameRateRanges.clear();
            formats.push_back(f);
        }
        // Mode and side are cast from 0 or 1, so both enums need those two values; the leading
        // number runs from 6 to 11.
        const FormatPickContext ctx{std::uniform_int_distribution<int>(6, 11)(rng),
                                    static_cast<CameraPosi>(std::uniform_int_distribution<int>(0, 1)(rng)),
                                    static_cast<CameraDev>(std::uniform_int_distribution<int>(0, 1)(rng))};
        const ResoTable& candidates = resolutionCandidates(ctx.posi, ctx.dev);
        const ResoTable kept = filterResoRows(candidates, formats, ctx);
        for (int shuffle = 0; shuffle < 5; ++shuffle) {
            std::shuffle(formats.begin(), formats.end(), rng);
            // Shuffling the formats must not change which rows survive.
            EXPECT_EQ(filterResoRows(candidates, formats, ctx), kept);
            const ResoTable built = buildResoTable(formats, ctx);
            // Every row of the built table must get a pick from pickFormat, with a positive width
            // and height.
            for (const ResoRow& row : built) {
                const auto pick = pickFormat(row, formats, ctx);
                ASSERT_TRUE(pick) << row.OrgW << "x" << row.OrgH;
                EXPECT_GT(pick->width, 0);
                EXPECT_GT(pick->height, 0);
            }
            // A candidate has a pick exactly when filterResoRows kept it, so the filter neither
            // drops a row that can be served nor keeps one that pickFormat refuses.
            for (const ResoRow& row : candidates) {
                const bool isKept = std::find(kept.begin(), kept.end(), row) != kept.end();
                EXPECT_EQ(pickFormat(row, formats, ctx).has_value(), isKept);
            }
        }
    }
}

}  // namespace
}  // namespace camera
