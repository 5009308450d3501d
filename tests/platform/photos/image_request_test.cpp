/*
 * Tests for picture requests against a test library: size arithmetic, scaled JPEG decoding,
 * asynchronous delivery, cancellation, movie poster frames and export copies. The fixture gives
 * the ImageManager two manual queues, "work" for decoding and "main" for answers. Nothing happens
 * until a test drains them, and draining work then main follows a request from decode to delivery.
 * Each request returns a token that can cancel it or be dropped.
 */
#include <gtest/gtest.h>

#include "platform/photos/export_copy.h"
#include "platform/photos/image_manager.h"
#include "platform/photos/library.h"
#include "platform/photos/poster_frame.h"
#include "test_support.h"

namespace photos {
namespace {

namespace fs = std::filesystem;

TEST(DeliveredSize, FitAndFill) {
    const struct {
        int w, h;
        std::optional<PixelSize> target;
        ContentMode mode;
        PixelSize expected;
    } cases[] = {
        {4000, 3000, PixelSize{2000, 2000}, ContentMode::AspectFit, {2000, 1500}},
        {4000, 3000, PixelSize{100, 100}, ContentMode::AspectFill, {133, 100}},
        {3000, 4000, PixelSize{100, 100}, ContentMode::AspectFill, {100, 133}},
        {3000, 4000, PixelSize{100, 100}, ContentMode::AspectFit, {75, 100}},
        {64, 48, PixelSize{2000, 2000}, ContentMode::AspectFit, {64, 48}},
        {64, 48, std::nullopt, ContentMode::AspectFit, {64, 48}},
        {1000, 10, PixelSize{50, 50}, ContentMode::AspectFit, {50, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deliveredSize(c.w, c.h, c.target, c.mode), c.expected) << c.w << "x" << c.h;
    }
}

TEST(DecodeJpeg, ScaledDecodeKeepsThePicture) {
    // encodeJpeg gives a colour ramp, so the corner colours show whether the scaled decode kept
    // the picture the right way round.
    const auto jpeg = test::encodeJpeg(640, 480);
    const struct {
        PixelSize target;
        ContentMode mode;
        PixelSize expected;
    } cases[] = {
        {{100, 100}, ContentMode::AspectFit, {100, 75}},
        {{100, 100}, ContentMode::AspectFill, {133, 100}},
        {{80, 60}, ContentMode::AspectFit, {80, 60}},
        {{2000, 2000}, ContentMode::AspectFit, {640, 480}},
    };
    for (const auto& c : cases) {
        const auto image = decodeJpegForTarget(jpeg, c.target, c.mode);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.expected.width);
        EXPECT_EQ(image->height(), c.expected.height);
        // The ramp runs blue left to right and green top to bottom.
        const auto* topLeft = image->row(0);
        const auto* bottomRight = image->row(image->height() - 1) + (image->width() - 1) * 4;
        EXPECT_LT(topLeft[0], 40);
        EXPECT_LT(topLeft[1], 40);
        EXPECT_GT(bottomRight[0], 215);
        EXPECT_GT(bottomRight[1], 215);
        // The decoded image must be opaque.
        EXPECT_EQ(topLeft[3], 255);
    }
    // Input that does not decode gives no image.
    EXPECT_FALSE(decodeJpegForTarget(std::vector<std::uint8_t>{0xFF, 0xD8, 0x00}, PixelSize{10, 10}, ContentMode::AspectFit));
    // A scaled decode within 1 % of the wanted size is delivered as the decoder made it.
    const auto close = decodeJpegForTarget(test::encodeJpeg(808, 606), PixelSize{400, 400}, ContentMode::AspectFit);
    ASSERT_TRUE(close);
    // 808 x 606 fitted to 400 would be 400 x 300, but 404 x 303 is within 1 % (404 / 400 = 1.01),
    // so that size is delivered as decoded without another resize.
    EXPECT_EQ(close->width(), 404);
    EXPECT_EQ(close->height(), 303);
    EXPECT_EQ(close->row(0)[3], 255);
}

class ImageRequests : public ::testing::Test, public test::LibraryFixture {
protected:
    // Both queues only run when drained, so a test can stop between decoding and delivery.
    core::ManualQueue work{"decode"};
    core::ManualQueue main{"main"};
};

TEST_F(ImageRequests, PhotoAndMoviePicturesAtTheirSizes) {
    ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(400, 300)); }).first);
    test::makeMovie(home.path() / "m.mov");
    ASSERT_TRUE(change([&](ChangeRequests& r) {
                    r.createAssetFromFile(home.path() / "m.mov", MediaType::Video, {"IMG_0002.MOV", std::nullopt});
                }).first);
    const auto assets = library->fetchAssets();
    ASSERT_EQ(assets.count(), 2u);
    // The manager reads files from the library's folder. Decoding runs on work and answers come on
    // main.
    ImageManager manager(config.folder, work, main);

    // requestImageNow answers on the caller's stack, without either queue.
    const auto photo = manager.requestImageNow(assets.at(0), PixelSize{100, 100}, ContentMode::AspectFill);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->image.width(), 133);
    EXPECT_EQ(photo->image.height(), 100);
    EXPECT_EQ(photo->uniformType, "public.jpeg");
    EXPECT_EQ(photo->file, config.folder / "IMG_0001.JPG");

    std::vector<ImageDelivery> delivered;
    auto keep = [&](const ImageDelivery& d) { delivered.push_back(d); };
    const auto movieRequest =
        manager.requestImage(assets.at(1), PixelSize{32, 16}, ContentMode::AspectFit, DeliveryMode::Opportunistic, keep);
    work.drain();
    EXPECT_TRUE(delivered.empty()) << "answers come on the delivery queue";
    main.drain();
    ASSERT_EQ(delivered.size(), 1u) << "a movie has no rough picture first";
    ASSERT_TRUE(delivered[0].result);
    EXPECT_FALSE(delivered[0].degraded);
    EXPECT_EQ(delivered[0].assetId, assets.at(1).localIdentifier);
    EXPECT_EQ(delivered[0].result->image.width(), 16);
    // The 64 x 64 poster frame fitted into 32 x 16 is limited by the height, giving 16 x 16.
    EXPECT_EQ(delivered[0].result->image.height(), 16);
    EXPECT_EQ(manager.movieFile(assets.at(1)), config.folder / "IMG_0002.MOV");
    // A photo asset has no movie file.
    EXPECT_FALSE(manager.movieFile(assets.at(0)));

    // A missing file gives no picture, still one final answer.
    fs::remove(config.folder / "IMG_0001.JPG");
    const auto missing =
        manager.requestImage(assets.at(0), std::nullopt, ContentMode::AspectFit, DeliveryMode::Opportunistic, keep);
    work.drain();
    main.drain();
    // One more answer arrives, with no picture and marked final.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_FALSE(delivered[1].result);
    EXPECT_FALSE(delivered[1].degraded);
}

TEST_F(ImageRequests, RoughPictureFirstThenTheFinalOne) {
    ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(1600, 1200)); }).first);
    const auto asset = library->fetchAssets().at(0);
    ImageManager manager(config.folder, work, main);
    const struct {
        DeliveryMode mode;
        PixelSize target;
        // Flags are listed in delivery order. Opportunistic mode sends a degraded picture first
        // and then the final one, while HighQuality sends only the final one.
        std::vector<bool> degradedFlags;
    } cases[] = {
        {DeliveryMode::Opportunistic, {800, 800}, {true, false}},
        {DeliveryMode::HighQuality, {800, 800}, {false}},
        // Asked for no more than the rough size: only the final one, as quick.
        {DeliveryMode::Opportunistic, {150, 150}, {false}},
    };
    for (const auto& c : cases) {
        std::vector<ImageDelivery> got;
        const auto request = manager.requestImage(asset, c.target, ContentMode::AspectFit, c.mode,
                                                  [&](const ImageDelivery& d) { got.push_back(d); });
        work.drain();
        main.drain();
        ASSERT_EQ(got.size(), c.degradedFlags.size()) << c.target.width;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].degraded, c.degradedFlags[i]);
            ASSERT_TRUE(got[i].result);
        }
        // The final picture fits the target, and its width never exceeds the 1600-pixel source.
        EXPECT_EQ(got.back().result->image.width(), std::min(c.target.width, 1600));
        if (got.size() == 2) {
            // The rough picture of the 1600-wide source is 200 wide. This is why a 150 target in
            // Opportunistic mode skips it.
            EXPECT_EQ(got[0].result->image.width(), 200);
        }
    }
}

TEST_F(ImageRequests, CancelledRequestsDeliverNothing) {
    ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(1600, 1200)); }).first);
    const auto asset = library->fetchAssets().at(0);
    ImageManager manager(config.folder, work, main);
    int calls = 0;
    auto count = [&](const ImageDelivery&) { ++calls; };

    // Before it is decoded, between decoding and delivery, after the rough picture, and by
    // dropping the token.
    auto beforeDecode = manager.requestImage(asset, PixelSize{800, 800}, ContentMode::AspectFit,
                                             DeliveryMode::Opportunistic, count);
    // Cancelling before work is drained means the decode result must never reach the callback.
    beforeDecode.cancel();
    EXPECT_FALSE(beforeDecode.active());
    work.drain();
    main.drain();
    EXPECT_EQ(calls, 0);

    auto decoded = manager.requestImage(asset, PixelSize{800, 800}, ContentMode::AspectFit,
                                        DeliveryMode::Opportunistic, count);
    work.drain();
    // Here the decode has finished and its answer waits on main; cancelling now must still
    // suppress it.
    decoded.cancel();
    main.drain();
    EXPECT_EQ(calls, 0);

    // The token is declared before the request so the callback can capture it by reference and
    // cancel its own request from inside the rough delivery.
    ImageRequest afterRough;
    afterRough = manager.requestImage(asset, PixelSize{800, 800}, ContentMode::AspectFit,
                                           DeliveryMode::Opportunistic, [&](const ImageDelivery& d) {
                                               ++calls;
                                               if (d.degraded) afterRough.cancel();
                                           });
    work.drain();
    main.drain();
    // Only the rough delivery counts; the final one after the self-cancel must not come.
    EXPECT_EQ(calls, 1) << "the final picture of a request cancelled at its rough one";

    {
        const auto dropped = manager.requestImage(asset, PixelSize{800, 800}, ContentMode::AspectFit,
                                                  DeliveryMode::HighQuality, count);
        // The token goes out of scope at the closing brace while still active. The unchanged count
        // afterwards shows that dropping it cancels the request.
        EXPECT_TRUE(dropped.active());
    }
    work.drain();
    main.drain();
    EXPECT_EQ(calls, 1);

    // Movie-file requests obey cancellation the same way, even for a photo asset.
    auto movie = manager.requestMovieFile(asset, [&](std::optional<fs::path>) { ++calls; });
    movie.cancel();
    work.drain();
    main.drain();
    EXPECT_EQ(calls, 1);
}

TEST_F(ImageRequests, UnsafeRecordedNameIsNotFollowed) {
    Asset forged;
    forged.fileName = "../secret.jpg";
    // A decodable JPEG is placed under home so that following the recorded name could succeed. The
    // empty results show the name is refused before any file is read.
    test::writeFile(home.path() / "secret.jpg", test::encodeJpeg(8, 8));
    ImageManager manager(config.folder, work, main);
    EXPECT_FALSE(manager.requestImageNow(forged, std::nullopt, ContentMode::AspectFit));
    // The library's own file lookup rejects the name too.
    EXPECT_FALSE(library->fileOf(forged));
}

TEST(PosterFrame, FirstFrameOfAMovie) {
    test::TempDir dir;
    test::makeMovie(dir.path() / "m.mov");
    const auto frame = decodePosterFrame(dir.path() / "m.mov");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 64);
    EXPECT_EQ(frame->height(), 64);
    test::writeFile(dir.path() / "bad.mov", {1, 2, 3, 4});
    // Four bytes that are not a movie give no frame.
    EXPECT_FALSE(decodePosterFrame(dir.path() / "bad.mov"));
}

TEST(ExportCopy, WritesUnderACheckedNameReplacingTheEarlierCopy) {
    test::TempDir dir;
    const auto caches = dir.path() / "Library" / "Caches";
    // The Caches folder does not exist yet, so exportCopy must create it. Success returns the
    // written path and failure returns an Error.
    auto first = exportCopy(std::vector<std::uint8_t>{1, 2, 3}, caches, "IMG_0001.JPG");
    ASSERT_TRUE(std::holds_alternative<fs::path>(first));
    EXPECT_EQ(test::readFile(std::get<fs::path>(first)), (std::vector<std::uint8_t>{1, 2, 3}));
    auto again = exportCopy(std::vector<std::uint8_t>{4, 5}, caches, "IMG_0001.JPG");
    ASSERT_TRUE(std::holds_alternative<fs::path>(again));
    EXPECT_EQ(test::readFile(caches / "IMG_0001.JPG"), (std::vector<std::uint8_t>{4, 5}));
    // Exporting the same name twice overwrites the file, leaving exactly one entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(caches), fs::directory_iterator()), 1);
    for (const char* bad : {"../x.jpg", "a/b.jpg", ""}) {
        auto r = exportCopy(std::vector<std::uint8_t>{6}, caches, bad);
        ASSERT_TRUE(std::holds_alternative<Error>(r)) << bad;
        EXPECT_EQ(std::get<Error>(r).code, ErrorCode::InvalidFileName);
    }
    // The rejected "../x.jpg" wrote nothing in the folder above Caches.
    EXPECT_FALSE(fs::exists(dir.path() / "Library" / "x.jpg"));
}

}  // namespace
}  // namespace photos
