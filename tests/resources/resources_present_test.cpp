// Every picture, sound and string-table key the code asks for is in the built resources, and
// every key has a text in both languages.
#include "app/shared/Localization.h"
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// TARVO_BINARY_DIR comes from the build, and every test reads the built copy of the resources
// under it.
const std::filesystem::path kResources = std::filesystem::path(TARVO_BINARY_DIR) / "resources";

// A missing file yields an empty list, since the stream fails on its first read. Empty lines and
// lines starting with '#' are skipped, so the callers' ASSERT_FALSE(empty) catches an absent or
// blank list.
std::vector<std::string> readList(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            names.push_back(line);
        }
    }
    return names;
}

// Returns the whole file byte for byte in binary mode, or an empty string when the file cannot be
// opened.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads `bytes` bytes from `offset`, most significant first, so 00 00 00 10 gives 16. The unsigned
// char cast stops bytes of 0x80 and up from sign-extending. The caller must make sure offset +
// bytes lies within s.
std::uint64_t bigEndian(const std::string& s, std::size_t offset, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | static_cast<unsigned char>(s[offset + i]);
    }
    return v;
}

TEST(ResourcesTest, EveryListedPictureIsFoundByItsName) {
    const auto names = readList(kResources / "images" / "images.txt");
    ASSERT_FALSE(names.empty());
    ui::ImageLibrary library;
    library.addFolder((kResources / "images").string());
    for (const std::string& name : names) {
        ui::Image image = library.named(name);
        ASSERT_FALSE(image.empty()) << name;
        EXPECT_EQ(image.scale(), 2.0) << name;
        EXPECT_GT(image.size().width, 0) << name;
        EXPECT_GT(image.size().height, 0) << name;
    }
}

TEST(ResourcesTest, PicturesHaveTheSizesTheScreensLayOut) {
    struct Case {
        const char* name;
        double width, height;
    };
    const Case cases[] = {
        {"TarvoGrid01.png", 360, 640},          {"MoxeltaFocus03.png", 110, 110},
        {"TarvoPlay02.png", 90, 90},            {"control8@2x.png", 375, 80},
        {"TarvoInit2HD3en05.png", 375, 667},
    };
    ui::ImageLibrary library;
    library.addFolder((kResources / "images").string());
    for (const Case& c : cases) {
        ui::Image image = library.named(c.name);
        ASSERT_FALSE(image.empty()) << c.name;
        EXPECT_EQ(image.size().width, c.width) << c.name;
        EXPECT_EQ(image.size().height, c.height) << c.name;
    }
}

TEST(ResourcesTest, EveryListedSoundIsLinearPcmCaf) {
    const auto names = readList(kResources / "sounds" / "sounds.txt");
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const std::string caf = readFile(kResources / "sounds" / name);
        // The CAF file header and desc chunk end at byte 52, the data chunk header at 64, and the
        // data chunk's 4-byte edit count at 68. This size check puts every fixed offset read below
        // inside the file.
        ASSERT_GE(caf.size(), 68u) << name;
        EXPECT_EQ(caf.substr(0, 4), "caff") << name;
        EXPECT_EQ(caf.substr(8, 4), "desc") << name;
        EXPECT_EQ(caf.substr(28, 4), "lpcm") << name;
        EXPECT_EQ(bigEndian(caf, 32, 4), 2u) << name;  // little-endian integers
        EXPECT_EQ(bigEndian(caf, 48, 4), 16u) << name;  // bits per channel
        EXPECT_EQ(caf.substr(52, 4), "data") << name;
        // The data chunk's size counts everything after its 12-byte header, so data must be the
        // last chunk. A size above 4 means samples follow the edit count.
        const std::uint64_t dataSize = bigEndian(caf, 56, 8);
        EXPECT_EQ(dataSize, caf.size() - 64) << name;
        EXPECT_GT(dataSize, 4u) << name;
    }
}

TEST(ResourcesTest, EveryKeyHasATextInBothLanguages) {
    const auto keys = readList(kResources / "strings" / "keys.txt");
    ASSERT_FALSE(keys.empty());
    for (const char* lang : {"en", "ja"}) {
        auto table = app::StringTable::load(kResources / "locale" / lang / "LC_MESSAGES" / "TarvoCameraHD.mo");
        ASSERT_TRUE(table.has_value()) << lang;
        for (const std::string& key : keys) {
            EXPECT_TRUE(table->find(key).has_value()) << lang << " lacks " << key;
        }
        // Nothing in a catalogue that the list does not know about.
        EXPECT_EQ(table->size(), std::set<std::string>(keys.begin(), keys.end()).size()) << lang;
    }
}

TEST(ResourcesTest, LanguageMarkerNamesTheLanguage) {
    auto en = app::StringTable::load(kResources / "locale/en/LC_MESSAGES/TarvoCameraHD.mo");
    auto ja = app::StringTable::load(kResources / "locale/ja/LC_MESSAGES/TarvoCameraHD.mo");
    ASSERT_TRUE(en && ja);
    EXPECT_EQ(en->find("Gengo_Check"), "English");
    EXPECT_EQ(ja->find("Gengo_Check"), "日本");
}

}  // namespace
