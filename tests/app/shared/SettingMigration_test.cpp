/*
 * Tests subVersionCheck. It upgrades stored settings from the stored version to 380, running steps
 * for versions up to 260, 320, 351 and 374, and applies a first-launch rule to automatic lens
 * selection. A parameterised table seeds values that each step would change, then checks which
 * steps ran and that a second run changes nothing. A second table pins down when the first-launch
 * rule applies. The last tests cover a fresh installation and run the 320 step's file work on real
 * files.
 */
#include "app/shared/SettingMigration.h"

#include <optional>
#include <string>
#include <vector>

#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "tests/app/shared/settings_fixture.h"

namespace {

// Each flag says whether that step runs. A stored version at or below a step's number runs it: 260
// runs all four steps, 261 skips only the first, and 375 runs none.
struct MigrationCase {
    std::optional<std::int64_t> storedVersion;  // nothing: never stored
    bool step260, step320, step351, step374;
};

class SettingMigrationTest : public SettingsFixture, public ::testing::WithParamInterface<MigrationCase> {
protected:
    // Values every step would change, so that a run shows which steps ran.
    void seed(std::optional<std::int64_t> version, std::int64_t appStartCnt) {
        // Registration alone leaves the version reading as 380, which makes up the never-stored
        // case in which no step runs.
        SettingFile::initDataSet1();
        if (version) {
            ASSERT_TRUE(SettingFile::setVersion(*version));
        }
        ASSERT_TRUE(SettingFile::setReviewReqStatus(ReviewReqStatusDeclined));
        ASSERT_TRUE(SettingFile::setStartUpCnt(5));
        ASSERT_TRUE(SettingFile::setSettingResolutionBack(3));
        ASSERT_TRUE(SettingFile::setLensSelectAuto(true));
        ASSERT_TRUE(SettingFile::setAppStartCnt(appStartCnt));
    }

    // Both file steps only record their names, so a test sees whether they ran and in which order.
    SettingMigrationFileSteps recordingSteps() {
        return {[this] { steps.push_back("photo"); }, [this] { steps.push_back("movie"); }};
    }

    std::vector<std::string> steps;
};

TEST_P(SettingMigrationTest, StepsForTheStoredVersion) {
    const auto& c = GetParam();
    // A start count of 2 keeps the first-launch rule out of this test, so a change in automatic
    // lens selection can only come from the 374 step.
    seed(c.storedVersion, 2);
    subVersionCheck("English", recordingSteps());

    EXPECT_EQ(SettingFile::getReviewReqStatus(), c.step260 ? ReviewReqStatusNone : ReviewReqStatusDeclined);
    EXPECT_EQ(SettingFile::getStartUpCnt(), c.step260 ? 0 : 5);
    EXPECT_EQ(steps, c.step320 ? (std::vector<std::string>{"photo", "movie"}) : std::vector<std::string>{});
    EXPECT_EQ(SettingFile::getSettingResolutionBack(), c.step351 ? ResoIdxUnset : 3);
    EXPECT_EQ(SettingFile::getLensSelectAuto(), !c.step374);
    EXPECT_EQ(SettingFile::getVersion(), 380);
    // The version is stored as a JSON number, not as the registered text.
    EXPECT_EQ(store().storedValues().at("KEY_Version"), 380) << "stored as a number";
}

// The next launch (its launch counter one higher) finds nothing left to do.
TEST_P(SettingMigrationTest, SecondRunChangesNothing) {
    const auto& c = GetParam();
    // With a count of 1 and version 380, the first run may also apply the first-launch rule. The
    // count is then raised as a launch would raise it, and the second run must leave every stored
    // value as it was.
    seed(c.storedVersion, 1);
    subVersionCheck("English", recordingSteps());
    ASSERT_TRUE(SettingFile::setAppStartCnt(SettingFile::getAppStartCnt() + 1));
    const auto afterFirst = store().storedValues();
    steps.clear();
    subVersionCheck("English", recordingSteps());
    EXPECT_EQ(store().storedValues(), afterFirst);
    EXPECT_TRUE(steps.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SettingMigrationTest,
    ::testing::Values(MigrationCase{std::nullopt, false, false, false, false},
                      MigrationCase{-5, true, true, true, true}, MigrationCase{0, true, true, true, true},
                      MigrationCase{260, true, true, true, true}, MigrationCase{261, false, true, true, true},
                      MigrationCase{300, false, true, true, true}, MigrationCase{320, false, true, true, true},
                      MigrationCase{321, false, false, true, true}, MigrationCase{351, false, false, true, true},
                      MigrationCase{352, false, false, false, true}, MigrationCase{374, false, false, false, true},
                      MigrationCase{375, false, false, false, false}, MigrationCase{379, false, false, false, false},
                      MigrationCase{380, false, false, false, false}, MigrationCase{381, false, false, false, false}),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so -5 becomes Minus5.
        const auto& v = info.param.storedVersion;
        if (!v) return std::string("NeverStored");
        return *v < 0 ? "Minus" + std::to_string(-*v) : "V" + std::to_string(*v);
    });

// The stored version and start count before the check, the language value it is given, and the
// expected automatic lens setting afterwards.
struct FirstLaunchCase {
    const char* name;
    std::int64_t version;
    std::int64_t appStartCnt;
    const char* gengoCheck;
    bool lensSelectAutoAfter;
};

class FirstLaunchRule : public SettingsFixture, public ::testing::WithParamInterface<FirstLaunchCase> {};

// The rule turns automatic lenses off only when the stored version is already 380, the start count
// is 1 and the language value is not 日本, and an empty value counts as not 日本. A version of 381, a
// second launch, or version 375 with a count of 1 each leave the setting on.
TEST_P(FirstLaunchRule, LensRule) {
    const auto& c = GetParam();
    SettingFile::initDataSet1();
    ASSERT_TRUE(SettingFile::setVersion(c.version));
    ASSERT_TRUE(SettingFile::setAppStartCnt(c.appStartCnt));
    ASSERT_TRUE(SettingFile::setLensSelectAuto(true));
    subVersionCheck(c.gengoCheck, {});
    EXPECT_EQ(SettingFile::getLensSelectAuto(), c.lensSelectAutoAfter);
    EXPECT_EQ(SettingFile::getVersion(), 380);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstLaunchRule,
    ::testing::Values(FirstLaunchCase{"FirstLaunchEnglish", 380, 1, "English", false},
                      FirstLaunchCase{"FirstLaunchJapanese", 380, 1, "日本", true},
                      FirstLaunchCase{"FirstLaunchMissingKey", 380, 1, "", false},
                      FirstLaunchCase{"SecondLaunchEnglish", 380, 2, "English", true},
                      FirstLaunchCase{"NewerVersionFirstLaunch", 381, 1, "English", true},
                      FirstLaunchCase{"StepsRunNotTheRule", 375, 1, "English", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, FreshInstallationTurnsAutomaticLensesOffOutsideJapanese) {
    SettingFile::initDataSet1();
    // The count goes from its default 0 to 1, as on a first launch, and the never-stored version
    // reads as 380, so the rule applies.
    SettingFile::setAppStartCnt(SettingFile::getAppStartCnt() + 1);
    subVersionCheck("English", {});
    EXPECT_FALSE(SettingFile::getLensSelectAuto());
    EXPECT_EQ(store().storedValues().at("KEY_Version"), 380);
}

// The file steps as the camera screen hands them in: the earlier temporary photo is deleted and the
// earlier movie moved to the current temporary-movie path.
TEST_F(SettingsFixture, FileStepsOnRealFiles) {
    const auto tmp = sys::currentSandbox().tmp;
    const auto oldMovie = (tmp / "output_Moxelta.mov").string();
    const auto newMovie = (sys::currentSandbox().documents / "output_TarvoCam.mov").string();
    const SettingMigrationFileSteps fileSteps{
        [] { common::filePathDelete(common::subPhotoTempFile_Old()); },
        [&] { common::filePathMove(oldMovie, newMovie); }};

    // Runs with and without the old photo, since a missing photo must not stop the movie from
    // moving. Each run resets the version to 300 because the previous run stored 380.
    for (bool photoPresent : {true, false}) {
        SettingFile::initDataSet1();
        ASSERT_TRUE(SettingFile::setVersion(300));
        if (photoPresent) {
            ASSERT_TRUE(common::subFileReWrite(common::subPhotoTempFile_Old(), "jpeg"));
        }
        ASSERT_TRUE(common::subFileReWrite(oldMovie, "movie"));
        // The target is cleared first so the checks below show this run's move.
        common::filePathDelete(newMovie);

        subVersionCheck("English", fileSteps);
        EXPECT_FALSE(common::subFileCheck(common::subPhotoTempFile_Old()));
        EXPECT_FALSE(common::subFileCheck(oldMovie)) << "photo present: " << photoPresent;
        EXPECT_TRUE(common::subFileCheck(newMovie)) << "photo present: " << photoPresent;
    }
}

}  // namespace
