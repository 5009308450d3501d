/*
 * Checks that device profiles load from the resource folder by plain name, with the expected
 * screen size, idiom and model, and that malformed JSON or unsafe names give nothing. It also
 * checks that version strings compare numerically part by part. Last, it checks that
 * currentDevice() falls back to a 375x812 phone and that a DeviceScope swaps the profile in only
 * while it lives.
 */
#include "platform/system/device_profile.h"

#include <gtest/gtest.h>

#include "platform/system/resource_dir.h"

namespace {

// One row of the table of shipped profiles: the file name and the values its loaded profile must
// carry.
struct ProfileCase {
    const char* name;
    double width, height;
    sys::Idiom idiom;
    const char* model;
};

class ShippedProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ShippedProfiles, Load) {
    const auto& c = GetParam();
    const auto p = sys::loadDeviceProfile(c.name, sys::resourceDir());
    // The message names the resource folder, because a wrong resource path is the likely cause
    // when every row fails here.
    ASSERT_TRUE(p.has_value()) << c.name << " in " << sys::resourceDir();
    EXPECT_EQ(p->name, c.name);
    EXPECT_EQ(p->screenSize, (core::Size{c.width, c.height}));
    EXPECT_EQ(p->idiom, c.idiom);
    EXPECT_EQ(p->modelIdentifier, c.model);
    // The shipped files must fill in both strings, but the table does not fix their values.
    EXPECT_FALSE(p->systemVersion.empty());
    EXPECT_FALSE(p->cameraCatalogue.empty());
}

// Runs Load once per shipped profile, with each run named after its profile.
INSTANTIATE_TEST_SUITE_P(
    Table, ShippedProfiles,
    ::testing::Values(ProfileCase{"notched-phone", 375, 812, sys::Idiom::Phone, "iPhone12,3"},
                      ProfileCase{"notched-phone-pro", 393, 852, sys::Idiom::Phone, "iPhone16,1"},
                      ProfileCase{"plain-phone", 375, 667, sys::Idiom::Phone, "iPhone10,4"},
                      ProfileCase{"plus-phone", 414, 736, sys::Idiom::Phone, "iPhone10,5"},
                      ProfileCase{"pad", 1024, 1366, sys::Idiom::Pad, "iPad8,11"}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in parameter names, so the hyphens in
        // profile names become underscores, e.g. "notched-phone" turns into "notched_phone".
        std::string n = info.param.name;
        for (auto& ch : n) if (ch == '-') ch = '_';
        return n;
    });

TEST(DeviceProfile, NamesThatAreNotPlainAreRefused) {
    // Empty names, parent steps, extensions, slashes and trailing spaces are all refused by the
    // validator, and the loader refuses them too instead of reaching outside the devices folder.
    for (const char* name : {"", "../devices/pad", "pad.json", "a/b", "pad "}) {
        EXPECT_FALSE(sys::isValidProfileName(name)) << name;
        EXPECT_FALSE(sys::loadDeviceProfile(name, sys::resourceDir()).has_value()) << name;
    }
    // A valid name with no file behind it also yields nothing rather than an error.
    EXPECT_FALSE(sys::loadDeviceProfile("no-such-device", sys::resourceDir()).has_value());
}

TEST(DeviceProfile, ParseRejectsBrokenProfiles) {
    const char* good = R"({"name":"x","screen":{"width":1,"height":2},"idiom":"phone","model":"m",
                           "systemVersion":"1","cameras":"c"})";
    EXPECT_TRUE(sys::parseDeviceProfile(good).has_value());
    // In order: empty text, a JSON array, truncated JSON, a screen without height, a zero width,
    // an unknown idiom, a non-string model and an unknown extra key. The parser must refuse every
    // one.
    for (const char* bad : {
             "", "[]", "{",
             R"({"name":"x","screen":{"width":1},"idiom":"phone","model":"m","systemVersion":"1","cameras":"c"})",
             R"({"name":"x","screen":{"width":0,"height":2},"idiom":"phone","model":"m","systemVersion":"1","cameras":"c"})",
             R"({"name":"x","screen":{"width":1,"height":2},"idiom":"watch","model":"m","systemVersion":"1","cameras":"c"})",
             R"({"name":"x","screen":{"width":1,"height":2},"idiom":"phone","model":3,"systemVersion":"1","cameras":"c"})",
             R"({"name":"x","screen":{"width":1,"height":2},"idiom":"phone","model":"m","systemVersion":"1","cameras":"c","forceTouch":"yes"})",
         }) {
        EXPECT_FALSE(sys::parseDeviceProfile(bad).has_value()) << bad;
    }
}

TEST(DeviceProfile, CompareVersions) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, not text: "17.10" beats "17.4" because 10 > 4. Missing parts count
    // as zero, so "17" equals "17.0" and "17.0.1" beats "17.0".
    for (const auto& c : {Case{"17.3", "17.4", -1}, Case{"17.4", "17.4", 0}, Case{"17.10", "17.4", 1},
                          Case{"17", "17.0", 0}, Case{"17.0.1", "17.0", 1}, Case{"16.7", "17.0", -1},
                          Case{"18", "17.9.9", 1}}) {
        EXPECT_EQ(sys::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(DeviceProfile, CurrentDeviceDefaultsToTheNotchedPhoneAndScopes) {
    // With no scope installed, the current device is the 375x812 phone.
    EXPECT_EQ(sys::currentDevice().screenSize, (core::Size{375, 812}));
    auto pad = sys::loadDeviceProfile("pad", sys::resourceDir());
    ASSERT_TRUE(pad);
    {
        sys::DeviceScope scope(*pad);
        EXPECT_EQ(sys::currentDevice().idiom, sys::Idiom::Pad);
    }
    // After the scope's destructor, the earlier phone profile is current again.
    EXPECT_EQ(sys::currentDevice().idiom, sys::Idiom::Phone);
}

}  // namespace
