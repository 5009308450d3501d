/*
 * Table tests for the photo file-name helpers. They cover which names are accepted as single safe
 * entries, how asset numbers are read from names, how numbered and alternate names are built, and
 * how the highest asset number in a folder is found.
 */
#include "platform/photos/file_names.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace photos {
namespace {

TEST(FileNames, SafeNames) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"IMG_0001.JPG", true}, {"photo.jpg", true}, {".hidden", true},  {"", false},
        {".", false},           {"..", false},       {"a/b.jpg", false}, {"../IMG_0001.JPG", false},
        {"a\\b", false},        {"x..y", false},     {"/etc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeFileName(c.name), c.safe) << c.name;
    // The explicit length keeps the embedded NUL in the string, so a name that would be cut short
    // at the NUL is also refused.
    EXPECT_FALSE(isSafeFileName(std::string("a\0b", 3)));
}

TEST(FileNames, AssetNumbers) {
    const struct {
        const char* name;
        std::optional<int> number;
    } cases[] = {
        {"IMG_0041.MOV", 41}, {"IMG_1234.JPG", 1234}, {"img_0007.jpg", 7}, {"IMG_12345.JPG", 12345},
        {"IMG_0012_2.MOV", 12}, {"IMG_.JPG", std::nullopt}, {"IMG_", std::nullopt}, {"DSC_0001.JPG", std::nullopt},
        {"photo.jpg", std::nullopt}, {"IMG_999999999.JPG", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(assetNumber(c.name), c.number) << c.name;
}

TEST(FileNames, NumberedAndAlternateNames) {
    // Numbers are zero-padded to four digits, and longer numbers keep all their digits.
    EXPECT_EQ(numberedName(1, ".JPG"), "IMG_0001.JPG");
    EXPECT_EQ(numberedName(42, ".MOV"), "IMG_0042.MOV");
    EXPECT_EQ(numberedName(12345, ".JPG"), "IMG_12345.JPG");
    EXPECT_EQ(alternateName("IMG_0012.MOV", 2), "IMG_0012_2.MOV");
    // The _n suffix goes before the extension when there is one, and at the end otherwise; a
    // leading-dot name counts as having no extension.
    EXPECT_EQ(alternateName("README", 3), "README_3");
    EXPECT_EQ(alternateName(".hidden", 2), ".hidden_2");
}

TEST(FileNames, HighestNumberInFolder) {
    test::TempDir dir;
    EXPECT_EQ(highestAssetNumber(dir.path()), 0);
    // A missing folder counts as empty, so it gives 0 instead of an error.
    EXPECT_EQ(highestAssetNumber(dir.path() / "missing"), 0);
    for (const char* name : {"IMG_0003.JPG", "IMG_0041.MOV", "notes.txt", "IMG_0040_2.JPG"}) {
        test::writeFile(dir.path() / name, {1});
    }
    // Extensions are mixed and IMG_0040_2 counts as 40, so 41 is the highest.
    EXPECT_EQ(highestAssetNumber(dir.path()), 41);
}

}  // namespace
}  // namespace photos
