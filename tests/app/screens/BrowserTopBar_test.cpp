// The browser's top bar on every device profile, in both languages, with a long and a short date,
// upright and turned: every item on the screen, none over another, the title in line with the buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BrowserHarness.h"
#include "app/screens/DeleteConfirmation.h"
#include "app/shared/safeArea.h"
#include "platform/system/device_profile.h"
#include "tests/support/time_zone.h"

namespace screens::testing {
namespace {

// Loads each .json file in the resources' devices folder as a profile named by its file stem.
// Files that fail to load are skipped without an error, so an empty folder makes the layout test
// loop over nothing.
std::vector<sys::DeviceProfile> deviceProfiles() {
    std::vector<sys::DeviceProfile> profiles;
    for (const auto& e : std::filesystem::directory_iterator(kResources / "devices")) {
        if (e.path().extension() != ".json") continue;
        if (auto p = sys::loadDeviceProfile(e.path().stem().string(), kResources)) profiles.push_back(*p);
    }
    return profiles;
}

// Adds openOn, which rebuilds the window and the browser for one profile, and held_, the
// orientation the browser reads through its deviceOrientation service.
class BrowserTopBar : public BrowserHarness {
protected:
    // A window of the profile's screen, with its status bar, and the browser open in it.
    void openOn(const sys::DeviceProfile& profile) {
        // The browser and the library's delete confirmation are let go first. The confirmation is
        // installed again below, against the new window.
        browser_.reset();
        root_ = std::make_shared<ui::ViewController>();
        library_->setDeleteConfirmation(nullptr);
        // The one before goes first: the new window becomes the main one, which screens load at.
        window_.reset();
        window_ = std::make_unique<ui::Window>(profile.screenSize, 1.0);
        safeArea::setUpStatusBar(*window_, profile.screenSize);
        window_->setRootViewController(root_);
        installDeleteConfirmation(*library_, loop_, *window_);
        // Each opening starts upright at 1. The lambda reads held_ through this, so a later write
        // to held_ reaches the browser at its next layout without reopening it.
        held_ = 1;
        CameraRollServices s = services();
        s.isPad = profile.idiom == sys::Idiom::Pad;
        s.deviceOrientation = [this] { return held_; };
        browser_ = std::make_shared<CameraRollController>(s);
        root_->present(browser_, false);
        run(0.5);
    }

    long held_ = 1;
};

// Each of the profiles is checked in two languages, two orientations and two pages, so each
// profile gives eight screens, and every one must pass the same layout checks.
TEST_F(BrowserTopBar, EveryItemStaysOnTheScreenBesideTheOthersAndTheTitleInLineWithThem) {
    // UTC keeps the EXIF times as written, so 22:55:00 shows as 10:55 PM and not shifted by the
    // machine's zone.
    const TimeZoneScope utc("UTC");
    // No review question over the bar, whichever opening this is.
    SettingFile::setReviewReqStatus(ReviewReqStatusDeclined);
    // Oldest first: the short date is page 0, the long one page 1.
    const struct {
        const char* exif;
        const char* en;
        const char* ja;
    } dates[] = {
        {"2026:05:01 01:05:00", "May 1, 2026   1:05 AM", "2026年5月1日   1:05"},
        {"2026:09:30 22:55:00", "September 30, 2026   10:55 PM", "2026年9月30日   22:55"},
    };
    // Each date becomes one 16 x 12 photo. Pages run oldest first, so page index equals the index
    // into dates, which the title check relies on.
    for (const auto& d : dates) {
        media::JpegMetadata metadata;
        metadata.dateTimeOriginal = d.exif;
        addPhoto(media::Image::create(16, 12), metadata);
    }
    for (const sys::DeviceProfile& profile : deviceProfiles()) {
        for (const char* lang : {"en", "ja"}) {
            // The language is set before openOn, so the browser is built with that language's
            // strings.
            ASSERT_TRUE(app::setLanguage(lang, kResources));
            openOn(profile);
            // Orientations 1 and 3 are the values the service returns. After half a second the
            // browser's interface orientation must have followed held_.
            for (long orientation : {1L, 3L}) {
                held_ = orientation;
                run(0.5);
                ASSERT_EQ(browser_->interfaceOrientation(), orientation);
                // Page 1, the newest, comes first because the browser opens there, then the test
                // scrolls back to page 0.
                for (int page : {1, 0}) {
                    scrollTo(page);
                    run(0.5);
                    const std::string where = profile.name + " " + lang + " orientation " + std::to_string(orientation) +
                                              " page " + std::to_string(page);
                    SCOPED_TRACE(where);
                    ASSERT_EQ(browser_->currentPage(), page);
                    ui::Toolbar& bar = *browser_->topBar();
                    const auto title = std::dynamic_pointer_cast<ui::Label>(bar.findByIdentifier("topBarTitle"));
                    ASSERT_TRUE(title);
                    // The expected height is 94 for an upright notched screen, 44 for any other
                    // upright screen, and 34 when turned. For example, a notched profile at
                    // orientation 3 expects 34.
                    EXPECT_EQ(bar.frame().height(), orientation == 1 && safeArea::isNotchedScreen(profile.screenSize)
                                                        ? 94
                                                        : orientation == 1 ? 44 : 34);
                    EXPECT_EQ(title->text(), std::string(lang) == "en" ? dates[page].en : dates[page].ja);
                    std::vector<std::shared_ptr<ui::View>> items;
                    for (const char* id : {"actBtnBack", "topBarTitle", "actBtnAction", "actBtnDelete"}) {
                        auto item = bar.findByIdentifier(id);
                        ASSERT_TRUE(item) << id;
                        items.push_back(item);
                        // Converting to nullptr gives the item's rectangle in screen coordinates.
                        // The 1e-6 margin absorbs rounding at the screen's edges.
                        const ui::Rect onScreen = item->convertRectTo(item->bounds(), nullptr);
                        const ui::Rect screen = window_->screenBounds();
                        EXPECT_TRUE(onScreen.minX() >= -1e-6 && onScreen.minY() >= -1e-6 &&
                                    onScreen.maxX() <= screen.maxX() + 1e-6 && onScreen.maxY() <= screen.maxY() + 1e-6)
                            << id << " at " << onScreen.minX() << ", " << onScreen.minY() << " to " << onScreen.maxX()
                            << ", " << onScreen.maxY();
                        EXPECT_NEAR(item->frame().midY(), title->frame().midY(), 0.5) << id;
                        EXPECT_GE(item->frame().minY(), 0) << id << " inside the bar";
                        EXPECT_LE(item->frame().maxY(), bar.bounds().height()) << id << " inside the bar";
                    }
                    // Each of the 6 pairs among the four items is checked once, and no two frames
                    // may intersect.
                    for (std::size_t i = 0; i < items.size(); ++i)
                        for (std::size_t j = i + 1; j < items.size(); ++j)
                            EXPECT_TRUE(items[i]->frame().intersection(items[j]->frame()).isEmpty())
                                << items[i]->identifier() << " over " << items[j]->identifier();
                }
            }
        }
    }
    // Puts English back for the tests that follow.
    app::setLanguage("en", kResources);
}

// The longest English dates are set whole on the narrowest phones, if a little smaller.
TEST_F(BrowserTopBar, ALongEnglishDateIsShownWholeOnTheNarrowPhones) {
    const TimeZoneScope utc("UTC");
    SettingFile::setReviewReqStatus(ReviewReqStatusDeclined);
    media::JpegMetadata metadata;
    metadata.dateTimeOriginal = "2026:09:30 22:55:00";
    addPhoto(media::Image::create(16, 12), metadata);
    ASSERT_TRUE(app::setLanguage("en", kResources));
    bool seen = false;
    for (const sys::DeviceProfile& profile : deviceProfiles()) {
        // Only profiles with a 375-point-wide screen are checked. seen makes the test fail,
        // instead of passing empty, when no profile is that wide.
        if (profile.screenSize.width != 375) continue;
        seen = true;
        SCOPED_TRACE(profile.name);
        openOn(profile);
        const auto title = std::dynamic_pointer_cast<ui::Label>(browser_->topBar()->findByIdentifier("topBarTitle"));
        ASSERT_TRUE(title);
        ASSERT_EQ(title->text(), "September 30, 2026   10:55 PM");
        // fittedFont gives the font the label draws with at its own width. The text measured in
        // that font, with 0 as the third argument, must fit inside that width, so nothing is cut.
        const ui::Font drawn = title->fittedFont(title->bounds().width());
        EXPECT_LE(ui::measureText(title->text(), ui::TextStyle{drawn}, 0).width, title->bounds().width())
            << "cut at size " << drawn.size;
    }
    EXPECT_TRUE(seen) << "no 375-point phone among the profiles";
}

}  // namespace
}  // namespace screens::testing
