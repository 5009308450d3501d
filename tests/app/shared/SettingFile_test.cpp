/*
 * Tests SettingFile's static accessors over the app's stored settings against the key table below,
 * which gives for each key its name, getter, registered default, optional setter and a value
 * unlike the default. initDataSet1 registers the defaults as text and writes nothing. The getters
 * return typed values, and the setters write typed values to the file so they survive a reopened
 * store. Further cases cover fixed values, stored integers outside their range, writes that fail,
 * and the fallback to the sandbox preferences.
 */
#include "app/shared/SettingFile.h"

#include <functional>
#include <limits>
#include <variant>

#include "tests/app/shared/settings_fixture.h"

namespace {

using Getter = std::variant<bool (*)(), std::int64_t (*)(), std::string (*)()>;
using Value = std::variant<bool, std::int64_t, std::string>;

// One row per key; the variants let a single table hold bool, integer and string settings.
struct KeyCase {
    const char* key;
    Getter get;
    Value registered;
    std::function<bool(const Value&)> set;  // empty: the key has no setter
    Value other;                            // a value unlike the default
};

// Calls whichever getter the variant holds and wraps its result, so the result compares directly
// with the table's Value.
Value read(const Getter& g) {
    return std::visit([](auto f) -> Value { return f(); }, g);
}

// Integer setters take the variant's int64 alternative. For bool and string setters the exact
// non-template overloads below win over this template, so they read the right alternative instead
// of throwing bad_variant_access.
template <typename T>
std::function<bool(const Value&)> setter(bool (*f)(T)) {
    return [f](const Value& v) { return f(std::get<std::int64_t>(v)); };
}
std::function<bool(const Value&)> setter(bool (*f)(bool)) {
    return [f](const Value& v) { return f(std::get<bool>(v)); };
}
std::function<bool(const Value&)> setter(bool (*f)(const std::string&)) {
    return [f](const Value& v) { return f(std::get<std::string>(v)); };
}

using I = std::int64_t;
using S = std::string;
using F = SettingFile;

// Built once on first use and shared by every test. An empty setter marks a value the getter
// fixes, which applies to four keys: microphone, recording sound, image rotation and vibration.
const std::vector<KeyCase>& keyTable() {
    static const std::vector<KeyCase> table = {
        {"KEY_Version", &F::getVersion, I{380}, setter(&F::setVersion), I{260}},
        {"KEY_ReviewReqStatus", &F::getReviewReqStatus, I{0}, setter(&F::setReviewReqStatus), I{2}},
        {"KEY_StartUpCnt", &F::getStartUpCnt, I{0}, setter(&F::setStartUpCnt), I{5}},
        {"KEY_SettingStabiliza", &F::getSettingStabiliza, true, setter(&F::setSettingStabiliza), false},
        {"KEY_SettingMic", &F::getSettingMic, true, {}, false},
        {"KEY_SettingResolutionBack", &F::getSettingResolutionBack, I{999}, setter(&F::setSettingResolutionBack), I{3}},
        {"KEY_SettingResolutionFront", &F::getSettingResolutionFront, I{999}, setter(&F::setSettingResolutionFront), I{1}},
        {"KEY_SettingResolutionPhotoBack", &F::getSettingResolutionPhotoBack, I{999},
         setter(&F::setSettingResolutionPhotoBack), I{0}},
        {"KEY_SettingResolutionPhotoFront", &F::getSettingResolutionPhotoFront, I{999},
         setter(&F::setSettingResolutionPhotoFront), I{2}},
        {"KEY_CameraPosi", &F::getSettingCameraPosi, I{1}, setter(&F::setSettingCameraPosi), I{0}},
        {"KEY_RecSound", &F::getSettingRecSound, true, {}, false},
        {"KEY_GpsUse", &F::getSettingGpsUse, false, setter(&F::setSettingGpsUse), true},
        {"KEY_GridDisp", &F::getSettingGridDisp, false, setter(&F::setSettingGridDisp), true},
        {"KEY_Tutorial1", &F::getTutorial1, true, setter(&F::setTutorial1), false},
        {"KEY_TempFileName", &F::getTempFileName, S{""}, setter(&F::setTempFileName), S{"export_1.jpg"}},
        {"KEY_ZoomQuality", &F::getZoomQuality, true, setter(&F::setZoomQuality), false},
        {"KEY_Vibrate", &F::getSettingVibrate, false, {}, true},
        {"KEY_SelfTimer", &F::getSettingSelfTimer, I{0}, setter(&F::setSettingSelfTimer), I{2}},
        {"KEY_Burst", &F::getSettingBurst, false, setter(&F::setSettingBurst), true},
        {"KEY_3DMenuProc", &F::get3DMenuProc, I{0}, setter(&F::set3DMenuProc), I{3}},
        {"KEY_VideoCreateEnd", &F::getVideoCreateEnd, false, setter(&F::setVideoCreateEnd), true},
        {"KEY_ImageRotate", &F::getSettingImageRotate, true, {}, false},
        {"KEY_DateInsert", &F::getSettingDateInsert, false, setter(&F::setSettingDateInsert), true},
        {"KEY_LensSelect", &F::getLensSelect, I{0}, setter(&F::setLensSelect), I{5}},
        {"KEY_SkinNo", &F::getSkinNo, I{0}, setter(&F::setSkinNo), I{1}},
        {"KEY_PreviewUpCnt", &F::getPreviewUpCnt, I{0}, setter(&F::setPreviewUpCnt), I{12}},
        {"KEY_FrontInversion", &F::getSettingFrontInversion, false, setter(&F::setSettingFrontInversion), true},
        {"KEY_LensTelephotoText", &F::getLensTelephotoText, S{"2"}, setter(&F::setLensTelephotoText), S{"5"}},
        {"KEY_VideoGpsUse", &F::getSettingVideoGpsUse, false, setter(&F::setSettingVideoGpsUse), true},
        {"KEY_AppStartCnt", &F::getAppStartCnt, I{0}, setter(&F::setAppStartCnt), I{1}},
        {"KEY_LockWidgetGuide", &F::getLockWidgetGuide, false, setter(&F::setLockWidgetGuide), true},
        {"KEY_LensSelectAuto", &F::getLensSelectAuto, true, setter(&F::setLensSelectAuto), false},
        {"KEY_VolumeShutterCnt", &F::getVolumeShutterCnt, I{0}, setter(&F::setVolumeShutterCnt), I{7}},
    };
    return table;
}

using SettingFileTest = SettingsFixture;

TEST_F(SettingFileTest, FreshInstallationReadsTheRegisteredDefaults) {
    ASSERT_TRUE(SettingFile::initDataSet1());
    for (const auto& c : keyTable()) EXPECT_EQ(read(c.get), c.registered) << c.key;
    // The defaults the getters return come from registration alone; no key is stored until a
    // setter runs.
    EXPECT_TRUE(store().storedValues().empty()) << "registration writes nothing";
}

TEST_F(SettingFileTest, EveryDefaultIsRegisteredAsText) {
    SettingFile::initDataSet1();
    for (const auto& c : keyTable()) {
        // objectForKey sees the registered defaults, and each one is a string even where its
        // getter returns a bool or an integer.
        const auto v = store().objectForKey(c.key);
        ASSERT_TRUE(v.has_value()) << c.key;
        EXPECT_TRUE(v->is_string()) << c.key;
    }
}

TEST_F(SettingFileTest, SettersWriteThroughTypedAndSurviveANewLaunch) {
    SettingFile::initDataSet1();
    for (const auto& c : keyTable()) {
        if (!c.set) continue;
        EXPECT_TRUE(c.set(c.other)) << c.key;
        // Writing a value that is already stored must still report success.
        EXPECT_TRUE(c.set(c.other)) << "same value again: " << c.key;
    }
    // Reopening the store and registering again acts as the next launch. The stored values must
    // win over the text defaults and keep their JSON type.
    reopenStore();
    SettingFile::initDataSet1();
    for (const auto& c : keyTable()) {
        if (!c.set) continue;
        EXPECT_EQ(read(c.get), c.other) << c.key;
        const auto stored = store().storedValues().at(c.key);
        if (std::holds_alternative<bool>(c.other)) {
            EXPECT_TRUE(stored.is_boolean()) << c.key;
        } else if (std::holds_alternative<I>(c.other)) {
            EXPECT_TRUE(stored.is_number_integer()) << c.key;
        } else {
            EXPECT_TRUE(stored.is_string()) << c.key;
        }
    }
}

// A stored false must win over the default true after a new launch, and a stored 0 must read back
// as 0.
TEST_F(SettingFileTest, StoredZeroAndNoAreNotReplacedByDefaults) {
    SettingFile::initDataSet1();
    ASSERT_TRUE(SettingFile::setStartUpCnt(0));
    ASSERT_TRUE(SettingFile::setSettingStabiliza(false));
    reopenStore();
    SettingFile::initDataSet1();
    EXPECT_EQ(SettingFile::getStartUpCnt(), 0);
    EXPECT_FALSE(SettingFile::getSettingStabiliza());
}

TEST_F(SettingFileTest, FixedValuesStayFixed) {
    SettingFile::initDataSet1();
    EXPECT_TRUE(SettingFile::getSettingMic());
    EXPECT_TRUE(SettingFile::getSettingRecSound());
    EXPECT_TRUE(SettingFile::getSettingImageRotate());
    EXPECT_FALSE(SettingFile::getSettingVibrate());
}

// A hand-edited or damaged file: a mode that does not exist reads as the key's default; a counter
// is held within 0 and the largest int, so the next launch's count does not overflow.
TEST_F(SettingFileTest, IntegersOutsideTheirRangeReadAsSafeValues) {
    struct Case {
        const char* key;
        std::int64_t (*get)();
        std::int64_t stored;
        std::int64_t expected;
    };
    // Values are stored as int64, but the counters are clamped to the range 0 through the int32
    // maximum.
    constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kLongMax = std::numeric_limits<std::int64_t>::max();
    // Modes outside their set of values read as the key's default, so camera position -1 and 2
    // both read as the photo position. Counters are clamped instead: 2147483648 stored reads as
    // 2147483647, and -7 reads as 0.
    const Case cases[] = {
        {"KEY_CameraPosi", &F::getSettingCameraPosi, -1, CameraPosiPhoto},
        {"KEY_CameraPosi", &F::getSettingCameraPosi, 2, CameraPosiPhoto},
        {"KEY_CameraPosi", &F::getSettingCameraPosi, CameraPosiVideo, CameraPosiVideo},
        {"KEY_SelfTimer", &F::getSettingSelfTimer, 3, SelfTimerOff},
        {"KEY_3DMenuProc", &F::get3DMenuProc, -2, MenuProcNone},
        {"KEY_LensSelect", &F::getLensSelect, 7, 0},
        {"KEY_ReviewReqStatus", &F::getReviewReqStatus, kLongMax, ReviewReqStatusNone},
        {"KEY_AppStartCnt", &F::getAppStartCnt, kIntMax, kIntMax},
        {"KEY_AppStartCnt", &F::getAppStartCnt, kLongMax, kIntMax},
        {"KEY_StartUpCnt", &F::getStartUpCnt, -7, 0},
        {"KEY_PreviewUpCnt", &F::getPreviewUpCnt, kIntMax + 1, kIntMax},
        {"KEY_VolumeShutterCnt", &F::getVolumeShutterCnt, kLongMax, kIntMax},
        {"KEY_VolumeShutterCnt", &F::getVolumeShutterCnt, -1, 0},
    };
    // Each case writes straight to the store, past the setters, as a hand edit would.
    SettingFile::initDataSet1();
    for (const Case& c : cases) {
        ASSERT_TRUE(store().setInteger(c.key, c.stored));
        EXPECT_EQ(c.get(), c.expected) << c.key << " stored as " << c.stored;
    }
    // Counting on from the largest stored value, as the screens do.
    ASSERT_TRUE(SettingFile::setAppStartCnt(SettingFile::getAppStartCnt() + 1));
    EXPECT_EQ(SettingFile::getAppStartCnt(), kIntMax);
    ASSERT_TRUE(store().setInteger("KEY_VolumeShutterCnt", kLongMax));
    ASSERT_TRUE(SettingFile::setVolumeShutterCnt(SettingFile::getVolumeShutterCnt() + 1));
    EXPECT_EQ(SettingFile::getVolumeShutterCnt(), kIntMax);
}

TEST_F(SettingFileTest, SetterReportsAFailedWrite) {
    SettingFile::initDataSet1();
    // Not the value the table sets, so that every setter below has something to write.
    ASSERT_TRUE(SettingFile::setSkinNo(2));
    // A folder in the way of the temporary file makes every write fail (also for root).
    std::filesystem::create_directory(sys::currentSandbox().preferences / "TarvoCameraHD.json.tmp");
    // Every key that has a setter must report the failed write.
    for (const auto& c : keyTable()) {
        if (c.set) {
            EXPECT_FALSE(c.set(c.other)) << c.key;
        }
    }
    // A failed write leaves the value read back at the last value that was written successfully.
    EXPECT_EQ(SettingFile::getSkinNo(), 2);
}

TEST_F(SettingFileTest, UsesTheSandboxPreferencesWhenNothingIsInstalled) {
    // With no store installed, the first write creates TarvoCameraHD.json in the sandbox
    // preferences folder.
    SettingFile::setDefaults(nullptr);
    ASSERT_TRUE(SettingFile::setSkinNo(4));
    EXPECT_TRUE(std::filesystem::exists(sys::currentSandbox().preferences / "TarvoCameraHD.json"));
    SettingFile::setDefaults(nullptr);
}

}  // namespace
