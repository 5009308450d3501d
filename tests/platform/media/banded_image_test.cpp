/*
 * Tests BandedImage, which holds a size and a fill callback that makes one band of rows.
 * BandReader hands those bands out through next() and reports failed() once a fill returns false.
 * materialize() builds the whole picture, or returns an empty image when that cannot be done.
 */
#include "platform/media/banded_image.h"

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Rows carry their own index, so a reader can check it got every row once and in order.
media::BandedImage rowNumbers(int width, int height, std::atomic<int>* fills = nullptr, int failFrom = -1) {
    media::BandedImage image;
    image.width = width;
    image.height = height;
    // Every byte of a band row is set to its absolute row index, truncated to a byte. A fill fails
    // when its band would reach row failFrom or beyond.
    image.fill = [fills, failFrom](int firstRow, media::Image& band) {
        if (fills) ++*fills;
        if (failFrom >= 0 && firstRow + band.height() > failFrom) return false;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width() * 4; ++x) band.row(y)[x] = std::uint8_t(firstRow + y);
        return true;
    };
    return image;
}

TEST(BandReader, HandsOutEveryRowOnceInOrderWithAShortLastBand) {
    const media::BandedImage image = rowNumbers(5, 50);
    media::BandReader reader(image, 16);
    std::vector<int> heights;
    int next = 0;
    while (const media::Image* band = reader.next()) {
        ASSERT_EQ(band->width(), 5);
        heights.push_back(band->height());
        for (int y = 0; y < band->height(); ++y, ++next) ASSERT_EQ(band->row(y)[0], std::uint8_t(next));
    }
    // 50 rows in bands of 16 give three full bands and a last band of 2.
    EXPECT_EQ(heights, (std::vector<int>{16, 16, 16, 2}));
    EXPECT_EQ(reader.next(), nullptr) << "a finished reader stays finished";
    EXPECT_FALSE(reader.failed());
}

TEST(BandReader, ABandThatCannotBeMadeEndsTheReading) {
    std::atomic<int> fills{0};
    // Bands cover rows 0–15, 16–31 and 32–47. The third ends past row 40 and fails, so two bands
    // arrive from three fills.
    const media::BandedImage image = rowNumbers(4, 100, &fills, 40);
    media::BandReader reader(image, 16);
    int bands = 0;
    while (reader.next()) ++bands;
    EXPECT_EQ(bands, 2);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(fills.load(), 3) << "nothing is made after the failure";
}

TEST(BandReader, AReaderDroppedEarlyStopsItsHelperWithinItsLookahead) {
    std::atomic<int> fills{0};
    const media::BandedImage image = rowNumbers(4, 1000, &fills);
    {
        // Bands of 10 rows with a lookahead of 2. Reading through the picture would take 100
        // fills.
        media::BandReader reader(image, 10, 2);
        ASSERT_NE(reader.next(), nullptr);
    }
    // The helper may have run ahead by the slots it has, never through the whole picture.
    EXPECT_LE(fills.load(), 4);
}

TEST(BandedImage, MaterializeMakesThePictureWholeOrNothing) {
    const media::Image whole = media::materialize(rowNumbers(3, 20));
    ASSERT_EQ(whole.height(), 20);
    // Byte 11 is the last byte of a 3-pixel, 12-byte row.
    for (int y = 0; y < 20; ++y) EXPECT_EQ(whole.row(y)[11], std::uint8_t(y));
    // With failFrom 0 the very first band fails.
    EXPECT_TRUE(media::materialize(rowNumbers(3, 20, nullptr, 0)).empty());
    EXPECT_TRUE(media::materialize(media::BandedImage{}).empty());
}

}  // namespace
