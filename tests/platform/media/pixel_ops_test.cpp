/*
 * Tests the media pixel operations rotate, mirror, scale, crop, placedSize and placeRegion. Most
 * checks use the four-colour quadrants picture from the test helpers: red top-left, green
 * top-right, blue bottom-left, white bottom-right. Each result is checked for size and corner
 * colours. Checks also cover a separate buffer, an unchanged source, and colours kept within a
 * tolerance after a JPEG round trip. Inverse pairs must give the source back byte for byte.
 * placeRegion is checked against cropping the fully turned and mirrored picture, region by region.
 */
#include "platform/media/pixel_ops.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/jpeg.h"
#include "tests/platform/media/test_pictures.h"

using namespace testing_pictures;

namespace {

// swapsSides marks operations that exchange width and height.
struct Case {
    std::string name;
    std::function<media::Image(const media::Image&)> op;
    bool swapsSides;
    std::array<Bgr, 4> expected;  // top-left, top-right, bottom-left, bottom-right
};

std::vector<Case> cases() {
    using media::MirrorAxis;
    using media::Turn;
    // Traced for clockwise: the source bottom-left blue moves to top-left, top-left red to
    // top-right, bottom-right white to bottom-left, and top-right green to bottom-right.
    return {
        {"clockwise", [](const media::Image& i) { return media::rotate(i, Turn::Clockwise90); }, true,
         {kBlue, kRed, kWhite, kGreen}},
        {"half", [](const media::Image& i) { return media::rotate(i, Turn::Half); }, false,
         {kWhite, kBlue, kGreen, kRed}},
        {"counterclockwise", [](const media::Image& i) { return media::rotate(i, Turn::Counterclockwise90); }, true,
         {kGreen, kWhite, kRed, kBlue}},
        {"mirror left-right", [](const media::Image& i) { return media::mirror(i, MirrorAxis::LeftRight); }, false,
         {kGreen, kRed, kWhite, kBlue}},
        {"mirror top-bottom", [](const media::Image& i) { return media::mirror(i, MirrorAxis::TopBottom); }, false,
         {kBlue, kWhite, kRed, kGreen}},
    };
}

TEST(PixelOps, QuadrantsAfterEachOperationAndAfterAJpegRoundTrip) {
    const media::Image src = quadrants(160, 96);
    // A deep copy is kept so the final check can show that no operation wrote into src.
    const media::Image before = src.clone();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const media::Image out = c.op(src);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.width(), c.swapsSides ? 96 : 160);
        EXPECT_EQ(out.height(), c.swapsSides ? 160 : 96);
        // Each result must own its pixels and never alias the source buffer.
        EXPECT_FALSE(out.sharesBufferWith(src));
        EXPECT_EQ(quadrantColours(out), c.expected);

        std::vector<std::uint8_t> jpeg;
        ASSERT_TRUE(media::JpegWriter().toMemory(out, {}, jpeg));
        const media::Image decoded = media::decodeJpeg(jpeg.data(), jpeg.size());
        ASSERT_EQ(decoded.width(), out.width());
        ASSERT_EQ(decoded.height(), out.height());
        const auto got = quadrantColours(decoded);
        // JPEG is lossy, so decoded colours need only be within 12 of the expected ones.
        for (int q = 0; q < 4; ++q) EXPECT_TRUE(near(got[q], c.expected[q], 12)) << "quadrant " << q;
    }
    EXPECT_TRUE(samePixels(src, before)) << "the source was written to";
}

TEST(PixelOps, OppositeOperationsGiveBackTheSourceExactly) {
    // An odd width exercises the row padding.
    media::Image src = media::Image::create(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37 * 4; ++x) src.row(y)[x] = std::uint8_t(x * 7 + y * 13);
    using media::Turn;
    EXPECT_TRUE(samePixels(media::rotate(media::rotate(src, Turn::Clockwise90), Turn::Counterclockwise90), src));
    EXPECT_TRUE(samePixels(media::rotate(media::rotate(src, Turn::Half), Turn::Half), src));
    EXPECT_TRUE(samePixels(media::mirror(media::mirror(src, media::MirrorAxis::LeftRight), media::MirrorAxis::LeftRight), src));
    EXPECT_TRUE(samePixels(media::mirror(media::mirror(src, media::MirrorAxis::TopBottom), media::MirrorAxis::TopBottom), src));
    // One exact pixel: the top-left source pixel ends at the top-right after a clockwise turn.
    const media::Image cw = media::rotate(src, Turn::Clockwise90);
    // A clockwise turn sends the source top-left to the top-right, and the source top-right to the
    // bottom-right.
    EXPECT_EQ(pixel(cw, cw.width() - 1, 0), pixel(src, 0, 0));
    EXPECT_EQ(pixel(cw, cw.width() - 1, cw.height() - 1), pixel(src, src.width() - 1, 0));
}

TEST(PixelOps, ScaleGivesExactlyTheAskedSize) {
    const media::Image src = quadrants(1008, 756);
    struct Size {
        int w, h;
    };
    for (const auto filter : {media::ScaleFilter::Box, media::ScaleFilter::Bilinear}) {
        // The sizes cover shrinking, changing aspect, a single row and enlarging; each filter must
        // hit the size exactly.
        for (const Size s : {Size{816, 612}, Size{500, 500}, Size{1008, 1}, Size{1250, 750}}) {
            const media::Image out = media::scale(src, s.w, s.h, filter);
            EXPECT_EQ(out.width(), s.w);
            EXPECT_EQ(out.height(), s.h);
        }
    }
    // Stretching keeps each colour in its quadrant.
    const auto stretched = quadrantColours(media::scale(src, 800, 200, media::ScaleFilter::Box));
    const std::array<Bgr, 4> expected{kRed, kGreen, kBlue, kWhite};
    for (int q = 0; q < 4; ++q) EXPECT_TRUE(near(stretched[q], expected[q], 3)) << "quadrant " << q;
    // A zero width, or an empty source, gives an empty image.
    EXPECT_TRUE(media::scale(src, 0, 10).empty());
    EXPECT_TRUE(media::scale(media::Image{}, 10, 10).empty());
}

// Every pixel different, so a pixel from the wrong place cannot pass.
media::Image numbered(int w, int h) {
    media::Image img = media::Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Channel 0 holds x, channel 1 holds y, and channel 2 mixes both; with x below 37 and
            // y below 23, every pixel is unique.
            std::uint8_t* p = img.row(y) + 4 * x;
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = std::uint8_t(x * 3 + y * 5);
            p[3] = 255;
        }
    return img;
}

TEST(PixelOps, PlacedRegionsMatchTurningMirroringAndCutting) {
    // An odd size, so no row or column pairs up by accident.
    const media::Image src = numbered(37, 23);
    const media::Image before = src.clone();
    using media::Turn;
    // nullopt stands for no turn, so the unturned picture is also covered, with and without a
    // mirror.
    const std::optional<Turn> turns[] = {std::nullopt, Turn::Clockwise90, Turn::Half, Turn::Counterclockwise90};
    for (const auto& turn : turns) {
        for (const bool mirrored : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "turn " << (turn ? static_cast<int>(*turn) : -1) << " mirror " << mirrored);
            const media::Image turned = turn ? media::rotate(src, *turn) : src;
            // The reference is the full picture turned first and then mirrored left-right;
            // placeRegion must give the same pixels without building it.
            const media::Image whole = mirrored ? media::mirror(turned, media::MirrorAxis::LeftRight) : turned;
            int w = 0, h = 0;
            media::placedSize(src, {turn, mirrored}, w, h);
            ASSERT_EQ(w, whole.width());
            ASSERT_EQ(h, whole.height());
            struct Region {
                int x, y, w, h;
            };
            // The regions are the whole picture, an inset of 3,5 with size w-7 by h-9, the last
            // row, the last column, and the bottom-right 4x2 corner.
            for (const Region r : {Region{0, 0, w, h}, Region{3, 5, w - 7, h - 9}, Region{0, h - 1, w, 1},
                                   Region{w - 1, 0, 1, h}, Region{w - 4, h - 2, 4, 2}}) {
                media::Image part = media::Image::create(r.w, r.h);
                ASSERT_TRUE(media::placeRegion(src, {turn, mirrored}, r.x, r.y, part)) << r.x << "," << r.y;
                EXPECT_TRUE(samePixels(part, media::crop(whole, r.x, r.y, r.w, r.h))) << r.x << "," << r.y << " " << r.w << "x" << r.h;
            }
            media::Image outside = media::Image::create(4, 4);
            // A 4-wide region at w-3 runs one column past the right edge, and y = -1 is above the
            // top; both must be refused.
            EXPECT_FALSE(media::placeRegion(src, {turn, mirrored}, w - 3, 0, outside));
            EXPECT_FALSE(media::placeRegion(src, {turn, mirrored}, 0, -1, outside));
        }
    }
    EXPECT_TRUE(samePixels(src, before)) << "the source was written to";
}

TEST(PixelOps, CropIsClippedToThePicture) {
    const media::Image src = quadrants(200, 100);
    struct Row {
        int x, y, w, h, ew, eh;
    };
    // Traced clipping: (-10,-10,20,30) keeps x 0..10 and y 0..20, giving 10x20; (190,90,50,50)
    // keeps 10x10; starting at x = 200, or with a negative width, gives 0x0.
    for (const Row r : {Row{50, 0, 100, 100, 100, 100}, Row{-10, -10, 20, 30, 10, 20}, Row{190, 90, 50, 50, 10, 10},
                        Row{200, 0, 10, 10, 0, 0}, Row{0, 0, -5, 10, 0, 0}}) {
        const media::Image out = media::crop(src, r.x, r.y, r.w, r.h);
        EXPECT_EQ(out.width(), r.ew) << r.x << "," << r.y;
        EXPECT_EQ(out.height(), r.eh) << r.x << "," << r.y;
    }
    // In 200x100, the crop from 100,50 is exactly the white bottom-right quadrant.
    const media::Image corner = media::crop(src, 100, 50, 100, 50);
    EXPECT_EQ(quadrantColours(corner), (std::array<Bgr, 4>{kWhite, kWhite, kWhite, kWhite}));
    // The centre crop spans 50..150 by 25..75, a quarter of each quadrant, so the corner order
    // comes back unchanged.
    const media::Image centre = media::crop(src, 50, 25, 100, 50);
    EXPECT_EQ(quadrantColours(centre), (std::array<Bgr, 4>{kRed, kGreen, kBlue, kWhite}));
}

}  // namespace
