/*
 * Checks the shared helpers in common: date and time texts under fixed time zones in both
 * interface languages, the language chosen from a catalogue's check text, sandbox file paths and
 * file operations, the free-disk conversion, and the device and review hooks. The file tests run
 * under SettingsFixture, which gives each test a fresh sandbox in a temporary folder. The device
 * and URL opener tests install their own scoped replacements, which are undone when the scope
 * ends.
 */
#include "app/shared/common.h"

#include <time.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/system/device_profile.h"
#include "platform/system/url_opener.h"
#include "tests/app/shared/settings_fixture.h"
#include "tests/support/time_zone.h"

namespace {

using common::UiLanguage;

// 2026-12-13 06:25:00 UTC.
common::Date kDate = std::chrono::system_clock::from_time_t(1797143100);
// 2027-01-05 00:03:00 UTC.
common::Date kJanuary = std::chrono::system_clock::from_time_t(1799107380);

// One row of the date table: a POSIX TZ zone string, the instant, the language, and the three
// texts expected from the formatters.
struct DateCase {
    const char* name;
    const char* tz;
    common::Date date;
    UiLanguage language;
    const char* dateTime2;
    const char* date3D;
    const char* time3T;
};

class DateTexts : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTexts, Formats) {
    const auto& c = GetParam();
    // The zone is set for this case only, and the formatters show local time: kDate, at 06:25 UTC,
    // reads 15:25 under JST-9 (UTC+9) and 01:25 under EST5 (UTC−5).
    TimeZoneScope tz(c.tz);
    EXPECT_EQ(common::subGetEditDateTime2(c.date), c.dateTime2);
    EXPECT_EQ(common::subGetEditDateTime3D(c.date, c.language), c.date3D);
    EXPECT_EQ(common::subGetEditDateTime3T(c.date, c.language), c.time3T);
}

// NewYorkDayBefore shows the date moving with the zone: 00:03 UTC on the 5th is 19:03 on the 4th
// under EST5. English uses a 12-hour clock, so three minutes past midnight is 12:03 AM, while
// Japanese uses 24 hours with no leading zero.
INSTANTIATE_TEST_SUITE_P(
    Table, DateTexts,
    ::testing::Values(
        DateCase{"TokyoEnglish", "JST-9", kDate, UiLanguage::English, "2026/12/13  15:25", "December 13, 2026", "3:25 PM"},
        DateCase{"TokyoJapanese", "JST-9", kDate, UiLanguage::Japanese, "2026/12/13  15:25", "2026年12月13日", "15:25"},
        DateCase{"NewYorkEnglish", "EST5", kDate, UiLanguage::English, "2026/12/13  01:25", "December 13, 2026", "1:25 AM"},
        DateCase{"NewYorkJapanese", "EST5", kDate, UiLanguage::Japanese, "2026/12/13  01:25", "2026年12月13日", "1:25"},
        DateCase{"TokyoMorning", "JST-9", kJanuary, UiLanguage::English, "2027/01/05  09:03", "January 5, 2027", "9:03 AM"},
        DateCase{"NewYorkDayBefore", "EST5", kJanuary, UiLanguage::Japanese, "2027/01/04  19:03", "2027年1月4日", "19:03"},
        DateCase{"UtcMidnight", "UTC0", kJanuary, UiLanguage::English, "2027/01/05  00:03", "January 5, 2027", "12:03 AM"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the Japanese check text selects Japanese. The empty text and the bare key, which is what an
// untranslated lookup returns, both give English.
TEST(Language, DecidedByGengoCheck) {
    EXPECT_EQ(common::uiLanguageFromGengoCheck("日本"), UiLanguage::Japanese);
    EXPECT_EQ(common::uiLanguageFromGengoCheck("English"), UiLanguage::English);
    EXPECT_EQ(common::uiLanguageFromGengoCheck(""), UiLanguage::English);
    EXPECT_EQ(common::uiLanguageFromGengoCheck("Gengo_Check"), UiLanguage::English);

    TimeZoneScope tz("JST-9");
    // The one-argument formatter reads this process-wide language, so it must be set before each
    // call.
    common::setCurrentUiLanguage(UiLanguage::Japanese);
    EXPECT_EQ(common::subGetEditDateTime3D(kDate), "2026年12月13日");
    common::setCurrentUiLanguage(UiLanguage::English);
    EXPECT_EQ(common::subGetEditDateTime3D(kDate), "December 13, 2026");
}

using CommonFiles = SettingsFixture;

TEST_F(CommonFiles, PathsLieInTheirFolders) {
    const auto s = sys::currentSandbox();
    EXPECT_EQ(common::subPhotoTempFile(), (root() / "Documents" / "temp_Photo2.jpg").string());
    EXPECT_EQ(common::subPhotoTempFile_Old(), (root() / "tmp" / "temp_Photo.jpg").string());
    EXPECT_EQ(common::subGetLibraryDocPath(), (root() / "Library" / "Caches").string());
}

TEST_F(CommonFiles, CheckDeleteMove) {
    const auto a = (root() / "Documents" / "a").string();
    const auto b = (root() / "Documents" / "b").string();
    // With nothing at a, deleting and moving do nothing, and nothing appears at b.
    EXPECT_FALSE(common::subFileCheck(a));
    common::filePathDelete(a);  // nothing there: nothing happens
    common::filePathMove(a, b);
    EXPECT_FALSE(common::subFileCheck(b));

    ASSERT_TRUE(common::subFileReWrite(a, "A"));
    ASSERT_TRUE(common::subFileReWrite(b, "B"));
    // The move does not overwrite: with b present, a stays in place and b keeps its own text.
    common::filePathMove(a, b);
    EXPECT_TRUE(common::subFileCheck(a)) << "an existing target leaves the source in place";
    std::ifstream in(b);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "B");

    // Once the target is gone, the same move goes through.
    common::filePathDelete(b);
    common::filePathMove(a, b);
    EXPECT_FALSE(common::subFileCheck(a));
    EXPECT_TRUE(common::subFileCheck(b));
    // subFileReWrite does not create missing parent folders; it returns false instead.
    EXPECT_FALSE(common::subFileReWrite((root() / "no" / "folder" / "x").string(), "x"));
}

// Bytes are divided by 2^30 in float, so 1073741824 bytes is exactly 1.0. 429496729 bytes lands
// just under 0.4, so 1024 fewer bytes stays below 0.4f.
TEST(FreeDisk, Conversion) {
    EXPECT_EQ(common::freeDiskGiB(1073741824ull), 1.0f);
    EXPECT_EQ(common::freeDiskGiB(429496729ull), static_cast<float>(429496729ull) * (1.0f / 1073741824.0f));
    EXPECT_LT(common::freeDiskGiB(429496729ull - 1024), 0.4f);
    EXPECT_EQ(common::freeDiskGiB(0ull), 0.0f);
    // With no figure the result is 9.9. The double comparison pins it to the float value of 9.9,
    // not the double one.
    EXPECT_EQ(common::freeDiskGiB(std::nullopt), 9.9f);
    EXPECT_EQ(static_cast<double>(common::freeDiskGiB(std::nullopt)), 9.899999618530273);
}

// The sandbox sits on a real disk, so some free space is expected.
TEST_F(CommonFiles, FreeDiskOfTheSandbox) { EXPECT_GT(common::getFreeDisk(), 0.0f); }

TEST(Device, ModelIdentifierComesFromTheProfile) {
    sys::DeviceProfile p = sys::currentDevice();
    p.modelIdentifier = "iPhone16,2";
    // While the scope lives, getPlatformDevice reads the model identifier from this edited
    // profile.
    sys::DeviceScope scope(p);
    EXPECT_EQ(common::getPlatformDevice(), "iPhone16,2");
}

TEST(Review, OpensTheStorePageWithTheReviewAction) {
    auto rec = std::make_shared<sys::RecordingUrlOpener>();
    // For this scope the recording opener replaces the real one, so nothing is opened and each URL
    // asked for is kept.
    sys::UrlOpenerScope scope(rec);
    common::writeReview();
    const auto opened = rec->opened();
    ASSERT_EQ(opened.size(), 1u);
    const auto& url = opened[0];
    EXPECT_TRUE(url.ends_with("action=write-review")) << url;
}

}  // namespace
