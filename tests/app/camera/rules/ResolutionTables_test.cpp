/*
 * Pins the four candidate tables column by column. resolutionCandidates must return the very table
 * object of the matching mode and side accessor, and each column must hold the listed values in
 * order. A final loop checks the columns all tables share.
 */
#include "app/camera/rules/ResolutionTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace camera {
namespace {

// r.*member reads the chosen field of each row, so one helper serves every int column.
std::vector<int> column(const ResoTable& t, int ResoRow::*member) {
    std::vector<int> values;
    for (const ResoRow& r : t) values.push_back(r.*member);
    return values;
}

using V = std::vector<int>;

TEST(ResolutionTables, VideoBack) {
    const ResoTable& t = resolutionCandidates(CameraPosiVideo, CameraDevBack);
    // Compares addresses, so the dispatcher must hand back the stored table itself.
    EXPECT_EQ(&t, &resolutionVideoBackCandidates());
    EXPECT_EQ(column(t, &ResoRow::OrgW), (V{3840, 1920, 1920, 1280}));
    EXPECT_EQ(column(t, &ResoRow::OrgH), (V{2160, 1080, 1080, 720}));
    EXPECT_EQ(column(t, &ResoRow::FpsS), (V{30, 60, 30, 30}));
    EXPECT_EQ(column(t, &ResoRow::SaveFps), (V{30, 60, 30, 30}));
}

TEST(ResolutionTables, VideoFront) {
    const ResoTable& t = resolutionCandidates(CameraPosiVideo, CameraDevFront);
    EXPECT_EQ(&t, &resolutionVideoFrontCandidates());
    EXPECT_EQ(column(t, &ResoRow::OrgW), (V{1920, 1280, 640}));
    EXPECT_EQ(column(t, &ResoRow::OrgH), (V{1080, 720, 480}));
    EXPECT_EQ(column(t, &ResoRow::FpsS), (V{30, 30, 30}));
}

TEST(ResolutionTables, PhotoBack) {
    const ResoTable& t = resolutionCandidates(CameraPosiPhoto, CameraDevBack);
    EXPECT_EQ(&t, &resolutionPhotoBackCandidates());
    EXPECT_EQ(column(t, &ResoRow::OrgW), (V{4032, 3840, 3264, 2592, 4032, 3264, 1920, 1280}));
    EXPECT_EQ(column(t, &ResoRow::OrgH), (V{3024, 2160, 2448, 1936, 3024, 2448, 1080, 720}));
    // Positions 4 and 5 keep the 4032 x 3024 and 3264 x 2448 formats but save their squares, 3024
    // and 2448 on a side.
    EXPECT_EQ(column(t, &ResoRow::SaveW), (V{4032, 3840, 3264, 2592, 3024, 2448, 1920, 1280}));
    EXPECT_EQ(column(t, &ResoRow::SaveH), (V{3024, 2160, 2448, 1936, 3024, 2448, 1080, 720}));
    // V(8, 20) uses the count constructor and means eight values of 20; braces would mean the two
    // values 8 and 20.
    EXPECT_EQ(column(t, &ResoRow::FpsS), V(8, 20));
}

TEST(ResolutionTables, PhotoFront) {
    const ResoTable& t = resolutionCandidates(CameraPosiPhoto, CameraDevFront);
    EXPECT_EQ(&t, &resolutionPhotoFrontCandidates());
    EXPECT_EQ(column(t, &ResoRow::OrgW), (V{3088, 3088, 3088, 3088, 1280, 1280, 640}));
    EXPECT_EQ(column(t, &ResoRow::OrgH), (V{2320, 2316, 2320, 2316, 960, 960, 480}));
    EXPECT_EQ(column(t, &ResoRow::SaveW), (V{3088, 3088, 2320, 2316, 1280, 960, 640}));
    EXPECT_EQ(column(t, &ResoRow::SaveH), (V{2320, 2316, 2320, 2316, 960, 960, 480}));
    // Seven front photo rows, each with a lower frame-rate bound of 30.
    EXPECT_EQ(column(t, &ResoRow::FpsS), V(7, 30));
}

// Columns every table shares: the upper frame-rate bound, scale, sound by mode, and a saved
// size that is the format itself or its centred square.
TEST(ResolutionTables, CommonColumns) {
    for (CameraPosi posi : {CameraPosiVideo, CameraPosiPhoto}) {
        for (CameraDev dev : {CameraDevBack, CameraDevFront}) {
            for (const ResoRow& r : resolutionCandidates(posi, dev)) {
                EXPECT_EQ(r.FpsE, 240);
                EXPECT_EQ(r.ResoUp, 1.0f);
                // Only video rows record sound.
                EXPECT_EQ(r.Mic, posi == CameraPosiVideo ? 1 : 0);
                if (posi == CameraPosiPhoto) {
                    EXPECT_EQ(r.SaveFps, 30);
                }
                const bool same = r.SaveW == r.OrgW && r.SaveH == r.OrgH;
                // A square saved size takes the format height for both sides, as in 3024 x 3024
                // from 4032 x 3024.
                const bool square = r.SaveW == r.OrgH && r.SaveH == r.OrgH;
                EXPECT_TRUE(same || square) << r.OrgW << "x" << r.OrgH;
                EXPECT_GT(r.SaveW, 0);
                EXPECT_GT(r.SaveH, 0);
            }
        }
    }
}

}  // namespace
}  // namespace camera
