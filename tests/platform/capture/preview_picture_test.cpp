#include "platform/capture/preview_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace capture {
namespace {

using Pixel = std::array<std::uint8_t, 3>;  // B, G, R

// A 200 x 100 frame in four solid quarters: top-left red, top-right green, bottom-left blue,
// bottom-right white.
media::Image quarters() {
    media::Image frame = media::Image::create(200, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool right = x >= 100, bottom = y >= 50;
            Pixel p = !bottom ? (right ? Pixel{0, 255, 0} : Pixel{0, 0, 255}) : (right ? Pixel{255, 255, 255} : Pixel{255, 0, 0});
            std::uint8_t* px = frame.row(y) + x * 4;
            px[0] = p[0], px[1] = p[1], px[2] = p[2], px[3] = 255;
        }
    }
    return frame;
}

// The colour of a pixel, each channel read as off or full: filtering may round a little.
Pixel at(const media::Image& image, int x, int y) {
    const std::uint8_t* px = image.row(y) + x * 4;
    auto level = [](std::uint8_t v) { return v >= 128 ? std::uint8_t{255} : std::uint8_t{0}; };
    return {level(px[0]), level(px[1]), level(px[2])};
}

const Pixel kRed{0, 0, 255}, kGreen{0, 255, 0}, kBlue{255, 0, 0}, kWhite{255, 255, 255};

struct CornerCase {
    bool turn;
    bool mirror;
    // Top-left, top-right, bottom-left, bottom-right of the shown picture.
    Pixel corners[4];
};

// The frame turned a quarter clockwise puts its bottom-left corner at the top left; the mirror
// then swaps left and right.
TEST(PreviewPictureTest, CornersFollowTheTurnAndTheMirror) {
    const media::Image frame = quarters();
    const CornerCase cases[] = {
        {false, false, {kRed, kGreen, kBlue, kWhite}},
        {false, true, {kGreen, kRed, kWhite, kBlue}},
        {true, false, {kBlue, kRed, kWhite, kGreen}},
        {true, true, {kRed, kBlue, kGreen, kWhite}},
    };
    for (const CornerCase& c : cases) {
        PreviewPicture picture;
        const int shownW = c.turn ? 100 : 200, shownH = c.turn ? 200 : 100;
        const media::Image& shown = picture.update(frame, 1, {{0, 0, double(shownW), double(shownH)}, c.turn, c.mirror, 50, 80});
        ASSERT_EQ(shown.width(), 50);
        ASSERT_EQ(shown.height(), 80);
        EXPECT_EQ(at(shown, 2, 2), c.corners[0]) << c.turn << c.mirror;
        EXPECT_EQ(at(shown, 47, 2), c.corners[1]) << c.turn << c.mirror;
        EXPECT_EQ(at(shown, 2, 77), c.corners[2]) << c.turn << c.mirror;
        EXPECT_EQ(at(shown, 47, 77), c.corners[3]) << c.turn << c.mirror;
    }
}

TEST(PreviewPictureTest, APartIsTakenFromWhereItIsShown) {
    const media::Image frame = quarters();
    PreviewPicture picture;
    // The right half of the turned, mirrored picture is the frame's bottom half: blue over white.
    const media::Image& shown = picture.update(frame, 1, {{50, 0, 50, 200}, true, true, 10, 40});
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(at(shown, 5, 2), kBlue);
    EXPECT_EQ(at(shown, 5, 37), kWhite);
}

TEST(PreviewPictureTest, TheSamePictureIsKeptUntilTheFrameOrTheRequestChanges) {
    media::Image frame = quarters();
    PreviewPicture picture;
    const PreviewPictureRequest request{{0, 0, 200, 100}, false, false, 40, 20};
    const std::uint8_t* first = picture.update(frame, 7, request).data();
    EXPECT_EQ(at(picture.update(frame, 7, request), 1, 1), kRed);

    // Same frame key: not made again, even though the pixels changed under it.
    for (int y = 0; y < 100; ++y) std::fill(frame.row(y), frame.row(y) + 200 * 4, std::uint8_t{0});
    EXPECT_EQ(at(picture.update(frame, 7, request), 1, 1), kRed);
    // A new frame is made into the same buffer.
    const media::Image& next = picture.update(frame, 8, request);
    EXPECT_EQ(next.data(), first);
    EXPECT_EQ(at(next, 1, 1), (Pixel{0, 0, 0}));
}

TEST(PreviewPictureTest, NothingToShowGivesAnEmptyPicture) {
    const media::Image frame = quarters();
    PreviewPicture picture;
    EXPECT_TRUE(picture.update(media::Image{}, 1, {{0, 0, 10, 10}, false, false, 10, 10}).empty());
    EXPECT_TRUE(picture.update(frame, 1, {{0, 0, 10, 10}, false, false, 0, 10}).empty());
    EXPECT_TRUE(picture.update(frame, 1, {{300, 0, 10, 10}, false, false, 10, 10}).empty());
}

}  // namespace
}  // namespace capture
