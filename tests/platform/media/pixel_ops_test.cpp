#include "platform/media/pixel_ops.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/jpeg.h"
#include "tests/platform/media/test_pictures.h"

using namespace testing_pictures;

namespace {

struct Case {
    std::string name;
    std::function<media::Image(const media::Image&)> op;
    bool swapsSides;
    std::array<Bgr, 4> expected;  // top-left, top-right, bottom-left, bottom-right
};

std::vector<Case> cases() {
    using media::MirrorAxis;
    using media::Turn;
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
    const media::Image before = src.clone();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const media::Image out = c.op(src);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.width(), c.swapsSides ? 96 : 160);
        EXPECT_EQ(out.height(), c.swapsSides ? 160 : 96);
        EXPECT_FALSE(out.sharesBufferWith(src));
        EXPECT_EQ(quadrantColours(out), c.expected);

        std::vector<std::uint8_t> jpeg;
        ASSERT_TRUE(media::JpegWriter().toMemory(out, {}, jpeg));
        const media::Image decoded = media::decodeJpeg(jpeg.data(), jpeg.size());
        ASSERT_EQ(decoded.width(), out.width());
        ASSERT_EQ(decoded.height(), out.height());
        const auto got = quadrantColours(decoded);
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
    EXPECT_EQ(pixel(cw, cw.width() - 1, 0), pixel(src, 0, 0));
    EXPECT_EQ(pixel(cw, cw.width() - 1, cw.height() - 1), pixel(src, src.width() - 1, 0));
}

TEST(PixelOps, ScaleGivesExactlyTheAskedSize) {
    const media::Image src = quadrants(1008, 756);
    struct Size {
        int w, h;
    };
    for (const auto filter : {media::ScaleFilter::Box, media::ScaleFilter::Bilinear}) {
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
    EXPECT_TRUE(media::scale(src, 0, 10).empty());
    EXPECT_TRUE(media::scale(media::Image{}, 10, 10).empty());
}

TEST(PixelOps, CropIsClippedToThePicture) {
    const media::Image src = quadrants(200, 100);
    struct Row {
        int x, y, w, h, ew, eh;
    };
    for (const Row r : {Row{50, 0, 100, 100, 100, 100}, Row{-10, -10, 20, 30, 10, 20}, Row{190, 90, 50, 50, 10, 10},
                        Row{200, 0, 10, 10, 0, 0}, Row{0, 0, -5, 10, 0, 0}}) {
        const media::Image out = media::crop(src, r.x, r.y, r.w, r.h);
        EXPECT_EQ(out.width(), r.ew) << r.x << "," << r.y;
        EXPECT_EQ(out.height(), r.eh) << r.x << "," << r.y;
    }
    const media::Image corner = media::crop(src, 100, 50, 100, 50);
    EXPECT_EQ(quadrantColours(corner), (std::array<Bgr, 4>{kWhite, kWhite, kWhite, kWhite}));
    const media::Image centre = media::crop(src, 50, 25, 100, 50);
    EXPECT_EQ(quadrantColours(centre), (std::array<Bgr, 4>{kRed, kGreen, kBlue, kWhite}));
}

}  // namespace
