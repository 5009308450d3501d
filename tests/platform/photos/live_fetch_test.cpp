/*
 * Tests a live fetch, which is a library query whose result is refreshed and whose change details
 * are reported on a separate delivery queue, here `main`, drained by hand. Commits go through the
 * fixture's change(), which drains only the library's queue. The fetch's own updates wait for
 * main.drain(), so each test checks the result before and after that drain. The last test calls
 * LibraryChange::changeDetailsFor directly on a built list of 5000 assets, without a library.
 */
#include <gtest/gtest.h>

#include "platform/photos/live_fetch.h"
#include "test_support.h"

namespace photos {
namespace {

class LiveFetchTest : public ::testing::Test, public test::LibraryFixture {
protected:
    std::string addPhoto() {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); }).first);
        return library->newestAsset()->localIdentifier;
    }
    // Delivery queue for LiveFetch callbacks; nothing posted to it runs until drain() is called.
    core::ManualQueue main{"main"};
};

FetchOptions newestFirst() {
    FetchOptions o;
    o.ascending = false;
    return o;
}

FetchOptions moviesOnly() {
    FetchOptions o;
    o.mediaType = MediaType::Video;
    return o;
}

std::vector<std::string> idsOf(const FetchResult& r) {
    std::vector<std::string> ids;
    for (const auto& a : r.assets()) ids.push_back(a.localIdentifier);
    return ids;
}

TEST_F(LiveFetchTest, FollowsAdditionsAndRemovalsOnTheDeliveryQueue) {
    const auto first = addPhoto();
    std::vector<FetchResultChangeDetails> reported;
    LiveFetch fetch(*library, newestFirst(), main,
                    [&](const FetchResultChangeDetails& d) { reported.push_back(d); });
    EXPECT_EQ(idsOf(fetch.result()), std::vector<std::string>{first});

    const auto second = addPhoto();
    EXPECT_EQ(fetch.result().count(), 1u) << "applied on the delivery queue, not on the library's";
    main.drain();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].insertedIds, std::vector<std::string>{second});
    EXPECT_EQ(idsOf(fetch.result()), (std::vector<std::string>{second, first})) << "newest first";

    ASSERT_TRUE(change([&](ChangeRequests& r) { r.deleteAssets({first}); }).first);
    main.drain();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].removedIds, std::vector<std::string>{first});
    EXPECT_EQ(idsOf(fetch.result()), std::vector<std::string>{second});
}

TEST_F(LiveFetchTest, ChangesOutsideItsAnswerAreNotReported) {
    addPhoto();
    int reports = 0;
    LiveFetch movies(*library, moviesOnly(), main,
                     [&](const FetchResultChangeDetails&) { ++reports; });
    addPhoto();
    main.drain();
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(movies.result().empty());
}

TEST_F(LiveFetchTest, NothingAfterCancelOrDestruction) {
    int reports = 0;
    auto fetch = std::make_unique<LiveFetch>(*library, FetchOptions{}, main,
                                             [&](const FetchResultChangeDetails&) { ++reports; });
    addPhoto();  // committed, its report still queued
    // cancel() must drop the report already queued, so the callback count stays zero and the
    // result never takes in the new photo.
    fetch->cancel();
    main.drain();
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(fetch->result().empty());

    auto second = std::make_unique<LiveFetch>(*library, FetchOptions{}, main,
                                              [&](const FetchResultChangeDetails&) { ++reports; });
    addPhoto();
    // Destroying the fetch while its report is still on main must also suppress the callback; the
    // lambda captures reports by reference, so a late call would still be counted.
    second.reset();
    main.drain();
    EXPECT_EQ(reports, 0);
}

TEST_F(LiveFetchTest, LargeLibraryChangeDetailsStayCorrect) {
    std::vector<Asset> all;
    for (int i = 0; i < 5000; ++i) {
        Asset a;
        a.localIdentifier = "id" + std::to_string(i);
        a.creationDate = TimePoint(std::chrono::seconds(i));
        all.push_back(a);
    }
    const FetchResult before = applyFetch(all, FetchOptions{});
    // Ids were made in order, so index 2500 holds id2500. The new asset, dated 9999 s, sorts after
    // all the others, and the count returns to 5000 (5000 - 1 + 1).
    all.erase(all.begin() + 2500);
    Asset added;
    added.localIdentifier = "new";
    added.creationDate = TimePoint(std::chrono::seconds(9999));
    all.push_back(added);
    // The change names one insertion and one removal, and its details are computed against the
    // earlier result passed to changeDetailsFor.
    const LibraryChange change({"new"}, {"id2500"}, {}, std::make_shared<const std::vector<Asset>>(all));
    const auto details = change.changeDetailsFor(before);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->insertedIds, std::vector<std::string>{"new"});
    EXPECT_EQ(details->removedIds, std::vector<std::string>{"id2500"});
    EXPECT_EQ(details->fetchResultAfterChanges.count(), 5000u);
}

}  // namespace
}  // namespace photos
