/*
 * Checks how chooseResoRow turns a stored menu index into a row of a filtered resolution table,
 * and how initResoIdx finds the default row. A stored index inside the table is kept with no
 * write-back, while an unset, negative or too large index falls back to the default and asks for a
 * write-back. The default is the first 1920 row for back video, the first 3264 row for back photo
 * and index 0 for the front tables. When no such row exists it is the last row, and an empty table
 * gives no choice.
 */
#include "app/camera/rules/ResoChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/camera/rules/ResolutionTables.h"

namespace camera {
namespace {

// Copies the candidate rows at the given positions in that order; at() throws on a bad position,
// so a mistyped case fails loudly instead of reading past the table.
ResoTable rowsAt(const ResoTable& candidates, std::initializer_list<int> positions) {
    ResoTable rows;
    for (int p : positions) rows.push_back(candidates.at(p));
    return rows;
}

// stored is the saved index, index the expected row or none, and writeBack whether the stored
// value is expected to be replaced.
struct ChoiceCase {
    std::string name;
    ResoTable table;
    CameraPosi posi;
    CameraDev dev;
    int stored;
    std::optional<int> index;
    bool writeBack;
};

class ResoChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ResoChoiceTable, Chooses) {
    const ChoiceCase& c = GetParam();
    const auto choice = chooseResoRow(c.table, c.posi, c.dev, c.stored);
    ASSERT_EQ(choice.has_value(), c.index.has_value());
    if (!choice) return;
    EXPECT_EQ(choice->index, *c.index);
    EXPECT_EQ(choice->writeBack, c.writeBack);
}

const ResoTable kVideoBackAll = resolutionVideoBackCandidates();
// Positions 0, 1, 2, 4, 6 and 7 of the back photo candidates, which puts the 3264 x 2448 row at
// index 2.
const ResoTable kPhotoBackKept = rowsAt(resolutionPhotoBackCandidates(), {0, 1, 2, 4, 6, 7});

// In VideoBackOnlyFhd60 the rows are 3840, 1920 at 60 and 1280, so -1 falls back to the lone 1920
// row at index 1. In PhotoBackStoredOutOfRange the stored 5 equals the row count and falls back to
// 3264 at index 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResoChoiceTable,
    ::testing::Values(
        ChoiceCase{"VideoBackUnsetTakesFhd30", kVideoBackAll, CameraPosiVideo, CameraDevBack, ResoIdxUnset, 2, true},
        ChoiceCase{"VideoBackStoredKept", kVideoBackAll, CameraPosiVideo, CameraDevBack, 0, 0, false},
        ChoiceCase{"VideoBackLastRowStored", kVideoBackAll, CameraPosiVideo, CameraDevBack, 3, 3, false},
        ChoiceCase{"VideoBackNo1920TakesLast", rowsAt(resolutionVideoBackCandidates(), {0, 3}), CameraPosiVideo,
                   CameraDevBack, ResoIdxUnset, 1, true},
        ChoiceCase{"VideoBackOnlyFhd60", rowsAt(resolutionVideoBackCandidates(), {0, 1, 3}), CameraPosiVideo,
                   CameraDevBack, -1, 1, true},
        ChoiceCase{"PhotoBackUnsetTakes3264", kPhotoBackKept, CameraPosiPhoto, CameraDevBack, ResoIdxUnset, 2, true},
        // Five rows now: a stored 5 is out of range.
        ChoiceCase{"PhotoBackStoredOutOfRange", rowsAt(resolutionPhotoBackCandidates(), {0, 1, 2, 6, 7}),
                   CameraPosiPhoto, CameraDevBack, 5, 2, true},
        ChoiceCase{"PhotoBackNo3264TakesLast", rowsAt(resolutionPhotoBackCandidates(), {1, 6, 7}), CameraPosiPhoto,
                   CameraDevBack, ResoIdxUnset, 2, true},
        ChoiceCase{"PhotoBackNegative", kPhotoBackKept, CameraPosiPhoto, CameraDevBack, -3, 2, true},
        ChoiceCase{"FrontPhotoUnset", resolutionPhotoFrontCandidates(), CameraPosiPhoto, CameraDevFront,
                   ResoIdxUnset, 0, true},
        ChoiceCase{"FrontVideoUnset", resolutionVideoFrontCandidates(), CameraPosiVideo, CameraDevFront,
                   ResoIdxUnset, 0, true},
        ChoiceCase{"FrontVideoStored", resolutionVideoFrontCandidates(), CameraPosiVideo, CameraDevFront, 2, 2, false},
        ChoiceCase{"EmptyTableChoosesNothing", ResoTable{}, CameraPosiPhoto, CameraDevBack, ResoIdxUnset,
                   std::nullopt, false},
        ChoiceCase{"EmptyTableIgnoresStored", ResoTable{}, CameraPosiVideo, CameraDevFront, 0, std::nullopt, false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST(ResoChoice, InitIndexIsTheFirst3264OrTheLast) {
    EXPECT_EQ(initResoIdx(resolutionPhotoBackCandidates()), 2);
    // Position 5 is the 3264-wide square row and comes first, so index 0 is chosen: the match is
    // on the format width, not the saved width of 2448.
    EXPECT_EQ(initResoIdx(rowsAt(resolutionPhotoBackCandidates(), {5, 2})), 0);
    EXPECT_EQ(initResoIdx(rowsAt(resolutionPhotoBackCandidates(), {0, 1})), 1);
    EXPECT_EQ(initResoIdx(ResoTable{}), std::nullopt);
}

}  // namespace
}  // namespace camera
