/*
 * Tests pickNewestAsset. From a fetch result, a collection count and a name-only flag, it returns
 * how many assets count, which asset the thumbnail should show, and the file name the next video
 * should take.
 */
#include "app/camera/rules/NewestAsset.h"

#include <gtest/gtest.h>

#include <vector>

namespace camera {
namespace {

// The name fills both the identifier and the file name; the source defaults to the user library.
photos::Asset asset(const char* name, photos::AssetSource source = photos::AssetSource::UserLibrary) {
    photos::Asset a;
    a.localIdentifier = name;
    a.fileName = name;
    a.source = source;
    return a;
}

photos::FetchResult result(std::vector<photos::Asset> assets) { return photos::FetchResult({}, std::move(assets)); }

TEST(NewestAssetTest, PathsAndNameOnly) {
    const auto lib = result({asset("IMG_0040.JPG"), asset("IMG_0041.JPG")});
    const auto withShared = result({asset("IMG_0007.JPG"), asset("IMG_0500.JPG", photos::AssetSource::CloudShared)});
    struct Row {
        const char* name;
        const photos::FetchResult* fetched;
        int collections;
        bool nameOnly;
        int count;
        const char* shown;  // nullptr: the thumbnail is left alone
        const char* nextName;
    };
    const Row rows[] = {
        {"one user library", &lib, 1, false, 2, "IMG_0041.JPG", "IMG_0042.MOV"},
        {"one user library, name only", &lib, 1, true, 2, nullptr, "IMG_0042.MOV"},
        {"fallback path derives the name too", &lib, 0, false, 2, "IMG_0041.JPG", "IMG_0042.MOV"},
        {"fallback path ignores name only", &lib, 2, true, 2, "IMG_0041.JPG", "IMG_0042.MOV"},
        {"shared assets left out", &withShared, 0, false, 1, "IMG_0007.JPG", "IMG_0008.MOV"},
        {"shared assets left out, one library", &withShared, 1, false, 1, "IMG_0007.JPG", "IMG_0008.MOV"},
    };
    for (const Row& r : rows) {
        const NewestAssetPick pick = pickNewestAsset(*r.fetched, r.collections, r.nameOnly);
        EXPECT_EQ(pick.count, r.count) << r.name;
        ASSERT_EQ(pick.show.has_value(), r.shown != nullptr) << r.name;
        if (r.shown) {
            EXPECT_EQ(pick.show->fileName, r.shown) << r.name;
        }
        ASSERT_TRUE(pick.nextVideoName.has_value()) << r.name;
        EXPECT_EQ(*pick.nextVideoName, r.nextName) << r.name;
    }
}

// With only shared assets, nothing counts, so neither a thumbnail nor a next name is produced,
// whatever the collection count.
TEST(NewestAssetTest, EmptyLibraryKeepsTheNameAndShowsNothing) {
    for (int collections : {0, 1}) {
        const NewestAssetPick pick = pickNewestAsset(result({asset("IMG_0001.JPG", photos::AssetSource::CloudShared)}),
                                                     collections, false);
        EXPECT_EQ(pick.count, 0);
        EXPECT_FALSE(pick.show);
        EXPECT_FALSE(pick.nextVideoName);
    }
}

}  // namespace
}  // namespace camera
