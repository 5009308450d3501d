/*
 * Checks the alert catalogue against a hand-written table: for every listed AlertId the spec's
 * title and message keys and button roles, and the built alert's localized texts and button
 * styles, must match the row, in both English and Japanese. Further tests require save alerts to
 * keep a literal OK while permission alerts translate theirs, cause alerts to have their own
 * translation, and pressing each button to open the settings URL once per OpenSettings button
 * while reporting only Save and Discard roles to the callback. The last test shows makeAlert with
 * a null opener uses the process-wide one installed by UrlOpenerScope.
 */
#include "app/camera/alerts/AlertCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/camera/screen/CameraSeams.h"
#include "app/shared/Localization.h"
#include "platform/system/url_opener.h"

namespace camera {
namespace {

const std::filesystem::path kResources = std::filesystem::path(TARVO_BINARY_DIR) / "resources";

using Style = ui::AlertActionStyle;
using Role = AlertButtonRole;

// One expected button: title is a localization key when lookedUp is true, otherwise the literal
// text shown.
struct ButtonRow {
    const char* title;
    bool lookedUp;
    Style style;
    Role role;
};

// One expected alert; an empty title means the built alert's title must be empty, not a lookup
// result.
struct CatalogueRow {
    AlertId id;
    const char* title;
    const char* message;
    std::vector<ButtonRow> buttons;
};

const std::vector<CatalogueRow>& catalogue() {
    // Static, so the table is built once; the order of buttons matters, since button i must match
    // action i of the built alert.
    static const std::vector<CatalogueRow> rows = {
        {AlertId::MicNon, "Mic_Non_Title", "Mic_Non_Msg",
         {{"OK", true, Style::Cancel, Role::Close}, {"_Settings", true, Style::Default, Role::OpenSettings}}},
        {AlertId::CameraNon, "Camera_Non_Title", "Camera_Non_Msg",
         {{"OK", true, Style::Cancel, Role::Close}, {"_Settings", true, Style::Default, Role::OpenSettings}}},
        {AlertId::PhotosNon, "Photos_Non_Title", "Photos_Non_Msg",
         {{"OK", true, Style::Cancel, Role::Close}, {"_Settings", true, Style::Default, Role::OpenSettings}}},
        {AlertId::PhotoCaptureError99, "", "Photos_Non_Msg3",
         {{"_OK", true, Style::Cancel, Role::Close}, {"_Settings", true, Style::Default, Role::OpenSettings}}},
        {AlertId::SaveError, "Save_Error_Title", "Save_Error_Msg", {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::SaveEnd, "Save_End_Title", "Save_End_Msg", {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::PhotoSaveError, "Save_Error_Title", "Save_Error_Photo_Msg", {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::VideoRecovery, "", "VideoRecovery_Msg",
         {{"VideoRecovery_YES", true, Style::Default, Role::Save}, {"VideoRecovery_NO", true, Style::Default, Role::Discard}}},
        {AlertId::PhotoRecovery, "", "PhotoRecovery_Msg",
         {{"VideoRecovery_YES", true, Style::Default, Role::Save}, {"VideoRecovery_NO", true, Style::Default, Role::Discard}}},
        {AlertId::PhotoWriteError, "Photo_Write_Error_Title", "Photo_Write_Error_Msg", {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::PhotoWriteDenied, "Photo_Write_Error_Title", "Photo_Write_Denied_Msg",
         {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::ResoNon, "Reso_Non_Title", "Reso_Non_Msg", {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::CameraError, "Camera_Error_Title", "Camera_Error_Msg", {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::VideoSaveError, "Video_SaveError_Title", "Video_SaveError_Msg", {{"_OK", true, Style::Default, Role::Close}}},
        {AlertId::SaveiOsStop, "", "Save_iOsStop_Msg", {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::SaveDiskFull, "Save_Cause_Title", "Save_DiskFull_Msg", {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::SaveNotWritable, "Save_Cause_Title", "Save_NotWritable_Msg", {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::SaveLibraryDamaged, "Save_Cause_Title", "Save_LibraryDamaged_Msg",
         {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::VideoStorageStop, "Video_StorageStop_Title", "Video_StorageStop_Msg",
         {{"OK", false, Style::Default, Role::Close}}},
        {AlertId::CameraMissing, "Camera_Missing_Title", "Camera_Missing_Msg", {{"OK", false, Style::Default, Role::Close}}},
    };
    return rows;
}

class AlertCatalogueTest : public ::testing::TestWithParam<const char*> {
protected:
    // A language that fails to load stops the test before any comparison; TearDown puts English
    // back so later tests do not run in Japanese.
    void SetUp() override { ASSERT_TRUE(app::setLanguage(GetParam(), kResources)); }
    void TearDown() override { app::setLanguage("en", kResources); }
};

TEST_P(AlertCatalogueTest, KeysButtonsAndStylesAsListed) {
    for (const CatalogueRow& row : catalogue()) {
        const AlertSpec& entry = alertSpec(row.id);
        EXPECT_EQ(entry.titleKey, row.title);
        EXPECT_EQ(entry.messageKey, row.message);
        // ASSERT ends the row's checks on a size mismatch before buttons[i] is indexed below; the
        // message key names the row in the failure.
        ASSERT_EQ(entry.buttons.size(), row.buttons.size()) << row.message;

        // The role callback does nothing here; only texts and styles are compared.
        const ui::Alert alert = makeAlert(row.id, std::make_shared<sys::RecordingUrlOpener>(), [](Role) {});
        // PhotoRecovery, for one, has an empty title key, so its expected title is an empty string
        // rather than a lookup of an empty key.
        EXPECT_EQ(alert.title, std::string(row.title).empty() ? "" : app::localized(row.title));
        EXPECT_EQ(alert.message, app::localized(row.message));
        ASSERT_EQ(alert.actions.size(), row.buttons.size());
        for (std::size_t i = 0; i < row.buttons.size(); ++i) {
            const ButtonRow& b = row.buttons[i];
            EXPECT_EQ(entry.buttons[i].role, b.role) << row.message << " button " << i;
            EXPECT_EQ(alert.actions[i].style, b.style) << row.message << " button " << i;
            // SaveError's OK is not looked up and must read OK in both languages, while
            // VideoSaveError's _OK goes through localization.
            EXPECT_EQ(alert.actions[i].title, b.lookedUp ? app::localized(b.title) : std::string(b.title))
                << row.message << " button " << i;
        }
    }
}

TEST_P(AlertCatalogueTest, SaveAlertsSayOkLiterallyWhilePermissionAlertsAreTranslated) {
    // Called without a role callback; only the button titles matter here.
    EXPECT_EQ(makeAlert(AlertId::SaveEnd, nullptr).actions.at(0).title, "OK");
    EXPECT_EQ(makeAlert(AlertId::SaveError, nullptr).actions.at(0).title, "OK");
    EXPECT_EQ(makeAlert(AlertId::PhotoSaveError, nullptr).actions.at(0).title, "OK");
    // Index 1 is MicNon's Settings button, after its Cancel-style OK.
    EXPECT_EQ(makeAlert(AlertId::MicNon, nullptr).actions.at(1).title, app::localized("_Settings"));
}

// The alerts that say why a save failed or a recording stopped have their own text in each
// language, never the access text.
TEST_P(AlertCatalogueTest, CauseAlertsAreTranslatedAndNotTheAccessText) {
    // For each of these a text equal to its raw key, in either language, fails the test, as does a
    // message equal to the photo access text.
    for (AlertId id : {AlertId::SaveDiskFull, AlertId::SaveNotWritable, AlertId::SaveLibraryDamaged,
                       AlertId::VideoStorageStop, AlertId::CameraMissing}) {
        const AlertSpec& entry = alertSpec(id);
        const ui::Alert alert = makeAlert(id, nullptr);
        EXPECT_NE(alert.title, entry.titleKey);
        EXPECT_NE(alert.message, entry.messageKey);
        EXPECT_NE(alert.message, app::localized("Photos_Non_Msg"));
    }
}

// Every TEST_P above runs once with en and once with ja.
INSTANTIATE_TEST_SUITE_P(Languages, AlertCatalogueTest, ::testing::Values("en", "ja"));

// Not parameterised: it runs in whatever language is current, since only URLs and roles are
// compared.
TEST(AlertCatalogueSettings, SettingsButtonsOpenTheApplicationsSettingsPageAndNothingElseDoes) {
    for (const CatalogueRow& row : catalogue()) {
        auto opener = std::make_shared<sys::RecordingUrlOpener>();
        std::vector<Role> answered;
        const ui::Alert alert = makeAlert(row.id, opener, [&](Role r) { answered.push_back(r); });
        std::size_t settingsButtons = 0;
        // Every button is pressed in turn; actions without a handler are skipped. MicNon, for
        // example, has one OpenSettings button, so one settings URL is expected, while
        // VideoRecovery expects roles Save then Discard and no URL.
        for (std::size_t i = 0; i < alert.actions.size(); ++i) {
            if (alert.actions[i].handler) alert.actions[i].handler();
            // row.buttons[i] is indexed by the alert's action count, which the parameterised test
            // checks against the row's button count.
            if (row.buttons[i].role == Role::OpenSettings) ++settingsButtons;
        }
        // settingsButtons copies of the URL; zero gives an empty list, so Close-only alerts must
        // open nothing.
        std::vector<std::string> expected(settingsButtons, kOpenSettingsURL);
        EXPECT_EQ(opener->opened(), expected) << row.message;
        std::vector<Role> expectedRoles;
        for (const ButtonRow& b : row.buttons) {
            // Close and OpenSettings are not reported to the callback; only Save and Discard are
            // expected, in button order.
            if (b.role == Role::Save || b.role == Role::Discard) expectedRoles.push_back(b.role);
        }
        EXPECT_EQ(answered, expectedRoles) << row.message;
    }
}

TEST(AlertCatalogueSettings, WithoutAnOpenerTheProcessWideOneIsUsed) {
    auto recording = std::make_shared<sys::RecordingUrlOpener>();
    // The scope installs recording as the process-wide opener for the rest of this test.
    sys::UrlOpenerScope scope(recording);
    const ui::Alert alert = makeAlert(AlertId::CameraNon, nullptr);
    // Button 1 of CameraNon is its Settings button in the table.
    alert.actions.at(1).handler();
    EXPECT_EQ(recording->opened(), std::vector<std::string>{kOpenSettingsURL});
    EXPECT_TRUE(sys::isSafeUrl(kOpenSettingsURL));
}

}  // namespace
}  // namespace camera
