/*
 * Tests reading assets from the library and watching it change: order by creation date, filters by
 * media type, limits, denied access, observers with details per fetch result, delete confirmation
 * and failed deletes. The fixture's SetUp adds three photos whose EXIF dates are out of order and
 * one movie dated by the test clock. `names` turns a fetch result into its file names in order, so
 * each expectation checks order as well as membership. Changes go through the fixture's `change`,
 * whose `.first` is whether the change succeeded.
 */
#include <gtest/gtest.h>

#include "platform/photos/library.h"
#include "test_support.h"

namespace photos {
namespace {

namespace fs = std::filesystem;

// Keeps the result's order, so a wrong sort fails the comparison.
std::vector<std::string> names(const FetchResult& r) {
    std::vector<std::string> out;
    for (const auto& a : r.assets()) out.push_back(a.fileName);
    return out;
}

class LibraryFetch : public ::testing::Test, public test::LibraryFixture {
protected:
    // Photos dated by EXIF out of order, a movie dated now (2024-01-01 by the clock).
    void SetUp() override {
        // The movie has no date of its own, so this clock start puts it after every photo and
        // makes it the newest asset.
        clock->setWallStart(std::chrono::system_clock::from_time_t(1'704'067'200));
        // Names follow the order added: IMG_0001 is 2023-06, IMG_0002 is 2022-06, IMG_0003 is
        // 2023-01. Oldest first is therefore 0002, 0003, 0001.
        for (const auto* date : {"2023:06:01 12:00:00", "2022:06:01 12:00:00", "2023:01:01 12:00:00"}) {
            ASSERT_TRUE(change([&](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8, date)); }).first);
        }
        test::makeMovie(home.path() / "m.mov");
        ASSERT_TRUE(change([&](ChangeRequests& r) {
                        // The options give the movie its file name IMG_0004.MOV.
                        r.createAssetFromFile(home.path() / "m.mov", MediaType::Video, {"IMG_0004.MOV", std::nullopt});
                    }).first);
    }
};

TEST_F(LibraryFetch, SortedByCreationDate) {
    // Options read as {ascending, media type, limit}, and a limit of 0 means no limit. For
    // example, {false, Image, 2} keeps the two newest photos: 0001 (2023-06), then 0003 (2023-01).
    const struct {
        FetchOptions options;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {"IMG_0002.JPG", "IMG_0003.JPG", "IMG_0001.JPG", "IMG_0004.MOV"}},
        {{false, std::nullopt, 0}, {"IMG_0004.MOV", "IMG_0001.JPG", "IMG_0003.JPG", "IMG_0002.JPG"}},
        {{true, MediaType::Image, 0}, {"IMG_0002.JPG", "IMG_0003.JPG", "IMG_0001.JPG"}},
        {{true, MediaType::Video, 0}, {"IMG_0004.MOV"}},
        {{false, MediaType::Image, 2}, {"IMG_0001.JPG", "IMG_0003.JPG"}},
        {{true, std::nullopt, 1}, {"IMG_0002.JPG"}},
    };
    for (const auto& c : cases) {
        // The query on the index and applyFetch over a snapshot of every asset must give the same
        // list.
        EXPECT_EQ(names(library->fetchAssets(c.options)), c.expected);
        // The same answer computed from a snapshot, as change details do.
        EXPECT_EQ(names(applyFetch(library->fetchAssets().assets(), c.options)), c.expected);
    }
    EXPECT_EQ(library->assetCount(), 4u);
    EXPECT_EQ(library->assetCount(MediaType::Video), 1u);
    EXPECT_EQ(library->newestAsset()->fileName, "IMG_0004.MOV");
}

// The new photos carry no EXIF date, so they share the movie's clock date. Newest first then lists
// the later-added one first, down to the movie.
TEST_F(LibraryFetch, SameDateKeepsTheOrderAdded) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); }).first);
    }
    FetchOptions newest;
    newest.ascending = false;
    newest.limit = 4;
    EXPECT_EQ(names(library->fetchAssets(newest)),
              (std::vector<std::string>{"IMG_0007.JPG", "IMG_0006.JPG", "IMG_0005.JPG", "IMG_0004.MOV"}));
}

// Without access, reads give empty, zero and null rather than the stored assets.
TEST_F(LibraryFetch, NothingWithoutAccess) {
    config.initialStatus = AuthorizationStatus::Denied;
    reopen();
    EXPECT_TRUE(library->fetchAssets().empty());
    EXPECT_EQ(library->assetCount(), 0u);
    EXPECT_FALSE(library->newestAsset());
}

TEST_F(LibraryFetch, ObserverGetsDetailsForItsFetchResult) {
    const FetchResult photos = library->fetchAssets({true, MediaType::Image, 0});
    const FetchResult movies = library->fetchAssets({true, MediaType::Video, 0});
    std::vector<LibraryChange> seen;
    auto token = library->registerChangeObserver([&](const LibraryChange& c) { seen.push_back(c); });

    std::string added;
    ASSERT_TRUE(change([&](ChangeRequests& r) { added = r.createAssetFromImageData(test::encodeJpeg(8, 8)).localIdentifier; }).first);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].insertedIds(), std::vector<std::string>{added});
    EXPECT_TRUE(seen[0].removedIds().empty());
    const auto details = seen[0].changeDetailsFor(photos);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->insertedIds, std::vector<std::string>{added});
    // Three photos plus the new one. It sorts last because its clock date is later than every EXIF
    // date.
    EXPECT_EQ(details->fetchResultAfterChanges.count(), 4u);
    EXPECT_EQ(details->fetchResultAfterChanges.lastObject()->localIdentifier, added);
    // No details are returned for a fetch result the change does not touch.
    EXPECT_FALSE(seen[0].changeDetailsFor(movies)) << "a new photo leaves the movie fetch alone";

    // `photos` is the result taken before the changes, so index 0 is still the oldest photo,
    // IMG_0002.
    const auto oldest = photos.at(0).localIdentifier;
    ASSERT_TRUE(change([&](ChangeRequests& r) { r.deleteAssets({oldest}); }).first);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].removedIds(), std::vector<std::string>{oldest});
    EXPECT_EQ(seen[1].changeDetailsFor(photos)->removedIds, std::vector<std::string>{oldest});

    const auto movie = movies.at(0).localIdentifier;
    ASSERT_TRUE(change([&](ChangeRequests& r) { r.setLocation(movie, Location{1, 2}); }).first);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].changedIds(), std::vector<std::string>{movie});
    const auto movieDetails = seen[2].changeDetailsFor(movies);
    ASSERT_TRUE(movieDetails);
    EXPECT_EQ(movieDetails->changedIds, std::vector<std::string>{movie});
    EXPECT_EQ(movieDetails->fetchResultAfterChanges.at(0).location, (Location{1, 2}));

    // Failed changes are not reported.
    library->failNextRequests(1);
    // The failed change gives the observer no call, so `seen` stays at 3.
    EXPECT_FALSE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); }).first);
    EXPECT_EQ(seen.size(), 3u);

    // Dropping the token ends the observer's calls.
    token.reset();
    ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); }).first);
    EXPECT_EQ(seen.size(), 3u);
}

// An observer may drop its own token during the call. It is still called once, and not for the
// second change.
TEST_F(LibraryFetch, ObserverMayDropItsTokenWhileCalled) {
    core::ObserverToken token;
    int calls = 0;
    token = library->registerChangeObserver([&](const LibraryChange&) {
        ++calls;
        token.reset();
    });
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); }).first);
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(LibraryFetch, DeleteAskedAndDeclinedOrAccepted) {
    // Index 1 in date order is IMG_0003.JPG.
    const auto target = library->fetchAssets().at(1);
    const auto file = config.folder / target.fileName;
    std::function<void(bool)> pending;
    std::vector<std::string> asked;
    library->setDeleteConfirmation([&](const std::vector<Asset>& assets, std::function<void(bool)> answer) {
        for (const auto& a : assets) asked.push_back(a.localIdentifier);
        pending = std::move(answer);
    });

    // Declined.
    int calls = 0;
    Error error;
    library->performChanges([&](ChangeRequests& r) { r.deleteAssets({target.localIdentifier}); },
                            [&](bool ok, const Error& e) {
                                // Adding 100 on success and 1 on failure lets one counter show
                                // both how many completions ran and of which kind.
                                calls += ok ? 100 : 1;
                                error = e;
                            });
    // Draining runs the change up to the confirmation request. The completion waits for the
    // answer.
    queue.drain();
    EXPECT_EQ(asked, std::vector<std::string>{target.localIdentifier});
    EXPECT_EQ(calls, 0);
    pending(false);
    pending(true);  // a second answer is ignored
    queue.drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error.code, ErrorCode::UserDeclined);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(library->assetCount(), 4u);

    // Dropped without an answer: declined, still exactly one completion.
    calls = 0;
    library->performChanges([&](ChangeRequests& r) { r.deleteAssets({target.localIdentifier}); },
                            [&](bool ok, const Error& e) {
                                calls += ok ? 100 : 1;
                                error = e;
                            });
    queue.drain();
    // Destroying the answer function without calling it counts as a refusal.
    pending = nullptr;
    queue.drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error.code, ErrorCode::UserDeclined);

    // Accepted.
    calls = 0;
    library->performChanges([&](ChangeRequests& r) { r.deleteAssets({target.localIdentifier}); },
                            [&](bool ok, const Error&) { calls += ok ? 1 : 100; });
    queue.drain();
    // Accepting deletes both the file and the row.
    pending(true);
    queue.drain();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(library->asset(target.localIdentifier));
    EXPECT_EQ(library->assetCount(), 3u);
}

// One unknown identifier fails the whole delete, so the known asset keeps its row and its file.
TEST_F(LibraryFetch, DeletingAnUnknownAssetFailsAndChangesNothing) {
    const auto keep = library->fetchAssets().at(0);
    auto [ok, error] = change([&](ChangeRequests& r) { r.deleteAssets({keep.localIdentifier, "NO-SUCH-ID"}); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, ErrorCode::AssetNotFound);
    EXPECT_TRUE(library->asset(keep.localIdentifier));
    EXPECT_TRUE(fs::exists(config.folder / keep.fileName));
}

}  // namespace
}  // namespace photos
