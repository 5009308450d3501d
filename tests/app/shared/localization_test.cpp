/*
 * Tests the catalogue-based localization. It covers loading a language's catalogue from the built
 * resources folder and looking keys up. When an entry or a whole catalogue is missing, the key
 * itself comes back. Language names and environment variables are reduced to a supported language,
 * and StringTable parses catalogue bytes directly. Because setLanguage also sets common's date
 * language, the fixture puts English back after each test, and a hand-built catalogue lets the
 * parser meet exact layouts and damaged copies.
 */
#include "app/shared/Localization.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shared/common.h"

namespace {

// TARVO_BINARY_DIR must be defined when this test is compiled; the catalogues are read from its
// resources folder.
const std::filesystem::path kResources = std::filesystem::path(TARVO_BINARY_DIR) / "resources";

class LocalizationTest : public ::testing::Test {
protected:
    // setLanguage changes process-wide state, the date language in common included, so every test
    // ends by going back to English.
    void TearDown() override { app::setLanguage("en", kResources); }
};

TEST_F(LocalizationTest, EachLanguageGivesItsOwnTexts) {
    struct Case {
        const char* lang;
        const char* key;
        const char* text;
    };
    // The rows switch languages back and forth, showing that each load replaces the previous
    // catalogue.
    const Case cases[] = {
        {"en", "Gengo_Check", "English"},
        {"ja", "Gengo_Check", "日本"},
        {"en", "_Settings", "Settings"},
        {"ja", "_Settings", "設定"},
        {"ja", "VideoRecovery_YES", "保存する"},
        {"en", "SELF_10S", "10 sec"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(app::setLanguage(c.lang, kResources)) << c.lang;
        EXPECT_EQ(app::currentLanguage(), c.lang);
        EXPECT_EQ(app::localized(c.key), c.text) << c.lang << " " << c.key;
    }
}

// A failed load, here from a folder that does not exist, leaves dates in English even though ja
// was asked for.
TEST_F(LocalizationTest, DatesFollowTheLanguageOfTheScreens) {
    const struct {
        const char* lang;
        std::filesystem::path resources;
        common::UiLanguage dates;
    } cases[] = {
        {"ja", kResources, common::UiLanguage::Japanese},
        {"en", kResources, common::UiLanguage::English},
        {"ja", "/nonexistent", common::UiLanguage::English},
    };
    for (const auto& c : cases) {
        app::setLanguage(c.lang, c.resources);
        EXPECT_EQ(common::currentUiLanguage(), c.dates) << c.lang << " " << c.resources;
    }
}

TEST_F(LocalizationTest, MissingEntryShowsTheKey) {
    ASSERT_TRUE(app::setLanguage("ja", kResources));
    EXPECT_EQ(app::localized("No_Such_Key"), "No_Such_Key");
    // The empty key maps to itself, not to the catalogue's header entry.
    EXPECT_EQ(app::localized(""), "");
}

TEST_F(LocalizationTest, MissingCatalogueShowsKeysAndReportsFailure) {
    EXPECT_FALSE(app::setLanguage("ja", "/nonexistent"));
    // After a failed load, every lookup returns its key unchanged.
    EXPECT_EQ(app::localized("Gengo_Check"), "Gengo_Check");
}

TEST_F(LocalizationTest, LanguageNamesAreNormalised) {
    // Only the part before _ or . counts, and any language other than ja becomes en.
    EXPECT_EQ(app::normalizedLanguage("ja_JP.UTF-8"), "ja");
    EXPECT_EQ(app::normalizedLanguage("en_GB"), "en");
    EXPECT_EQ(app::normalizedLanguage("fr"), "en");
    EXPECT_EQ(app::normalizedLanguage(""), "en");
}

TEST_F(LocalizationTest, LanguageFromEnvironmentFollowsPrecedence) {
    // All four are cleared first so the host environment cannot decide the result, and cleared
    // again at the end so later tests start the same way.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* n : names) {
        unsetenv(n);
    }
    EXPECT_EQ(app::languageFromEnvironment(), "en");
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(app::languageFromEnvironment(), "ja");
    // LC_ALL ranks above LANG, so it wins while LANG still says ja.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(app::languageFromEnvironment(), "en");
    for (const char* n : names) {
        unsetenv(n);
    }
}

// Builds a little-endian .mo image by hand: two entries plus the header entry.
std::string tinyCatalogue(bool truncateStrings) {
    const std::string keys[] = {"", "A", "B"};
    const std::string texts[] = {"Content-Type: text/plain; charset=UTF-8\n", "Alpha", "Beta"};
    // The header is seven little-endian words, 28 bytes: magic, revision, count, the two table
    // offsets, and a hash table of size 0 at offset 0. Each table entry is 8 bytes (length,
    // offset), so with n = 3 the text table starts at 52 and the strings at 76.
    const std::uint32_t n = 3;
    const std::uint32_t origTable = 28;
    const std::uint32_t transTable = origTable + n * 8;
    std::uint32_t dataStart = transTable + n * 8;
    std::string out;
    auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    word(0x950412de);
    word(0);
    word(n);
    word(origTable);
    word(transTable);
    word(0);
    word(0);
    std::string data;
    std::uint32_t offsets[2][3];
    for (int t = 0; t < 2; ++t) {
        for (std::uint32_t i = 0; i < n; ++i) {
            // Keys come first, then texts, each followed by a NUL that the stored length leaves
            // out. The empty header key sits at 76, A at 77 and B at 79.
            offsets[t][i] = dataStart + static_cast<std::uint32_t>(data.size());
            data += (t == 0 ? keys[i] : texts[i]);
            data.push_back('\0');
        }
    }
    for (int t = 0; t < 2; ++t) {
        for (std::uint32_t i = 0; i < n; ++i) {
            word(static_cast<std::uint32_t>((t == 0 ? keys[i] : texts[i]).size()));
            word(offsets[t][i]);
        }
    }
    out += data;
    // Cutting 4 bytes drops the end of Beta and its NUL, so its entry points past the end of the
    // data.
    if (truncateStrings) {
        out.resize(out.size() - 4);
    }
    return out;
}

TEST(StringTableTest, ParsesAHandMadeCatalogue) {
    auto table = app::StringTable::parse(tinyCatalogue(false));
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->size(), 2u);  // the header entry is not a key
    EXPECT_EQ(table->find("A"), "Alpha");
    EXPECT_EQ(table->find("B"), "Beta");
    EXPECT_FALSE(table->find("C").has_value());
}

TEST(StringTableTest, RejectsDamagedFiles) {
    EXPECT_FALSE(app::StringTable::parse(tinyCatalogue(true)).has_value());
    EXPECT_FALSE(app::StringTable::parse("not a catalogue at all").has_value());
    std::string badMagic = tinyCatalogue(false);
    // In little-endian order byte 0 is the low byte of the magic, so the magic no longer matches.
    badMagic[0] = 0;
    EXPECT_FALSE(app::StringTable::parse(badMagic).has_value());
    std::string hugeCount = tinyCatalogue(false);
    // Bytes 8 to 10 are the low three bytes of the count. That makes 16777215 entries, whose
    // tables would run far past the end of the data.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = static_cast<char>(0xff);
    EXPECT_FALSE(app::StringTable::parse(hugeCount).has_value());
}

}  // namespace
