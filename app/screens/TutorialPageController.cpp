/*
 * Runs the tutorial as a page view. viewDidLoad styles the dots, reads the language once, wires
 * the data source to this controller through weak pointers and shows page 0. Each turn calls
 * pageViewControllerBefore or pageViewControllerAfter. These read the current page's tag and build
 * a fresh page through makePage with the neighbouring tag and the stored language flag.
 */
#include "app/screens/TutorialPageController.h"

#include "app/screens/TutorialController01.h"
#include "app/screens/TutorialGeometry.h"
#include "app/shared/Localization.h"

namespace screens {

void TutorialPageController::viewDidLoad() {
    // The dots' colours are this indicator's own; other page indicators keep theirs.
    auto& dots = pageControl();
    dots.pageIndicatorTintColor = ui::Color::lightGray();
    dots.currentPageIndicatorTintColor = ui::Color::black();
    dots.setBackgroundColor(ui::Color::whiteColor());
    // Read once here and copied into every page built later, so a language change shows only in a
    // new tutorial.
    b_EnglishFlg = app::localized("Gengo_Check") == "English";
    Safe_Area = std::make_unique<safeArea>();
    Safe_Area->safeAreaInit(true);

    std::weak_ptr<ViewController> weak = weak_from_this();
    // This controller holds the data source, so its closures capture it weakly to avoid a cycle;
    // once the controller is gone, they answer with no page.
    auto self = [weak] { return std::static_pointer_cast<TutorialPageController>(weak.lock()); };
    dataSource.before = [self](ui::PageViewController&, ui::ViewController& page) -> std::shared_ptr<ui::ViewController> {
        auto s = self();
        return s ? s->pageViewControllerBefore(page) : nullptr;
    };
    dataSource.after = [self](ui::PageViewController&, ui::ViewController& page) -> std::shared_ptr<ui::ViewController> {
        auto s = self();
        return s ? s->pageViewControllerAfter(page) : nullptr;
    };
    // These two cast the caller back to this class, so they hold only while this data source
    // serves this controller.
    dataSource.presentationCount = [](ui::PageViewController& p) {
        return static_cast<TutorialPageController&>(p).presentationCountForPageViewController();
    };
    dataSource.presentationIndex = [](ui::PageViewController& p) {
        return static_cast<TutorialPageController&>(p).presentationIndexForPageViewController();
    };
    view()->setIdentifier("TutorialPageController");
    view()->setBackgroundColor(ui::Color::whiteColor());
    setViewController(makePage(0), true);
}

// Before viewDidLoad there is no safe area and the status bar stays hidden; it shows only when the
// safe area reports a notched screen.
bool TutorialPageController::prefersStatusBarHidden() const { return !(Safe_Area && Safe_Area->safeAreaiPhoneXCheck()); }

std::shared_ptr<TutorialController01> TutorialPageController::makePage(int tag) const {
    auto page = std::make_shared<TutorialController01>();
    page->view()->setTag(tag);
    page->view()->setIdentifier("TutorialController01_" + std::to_string(tag));
    // Set before the page appears: its viewWillAppear picks the picture from the language flag,
    // and its viewDidAppear compares its tag with this count.
    page->in_PageMax = kTutorialPageMax;
    page->in_EnglishFlg = b_EnglishFlg;
    return page;
}

std::shared_ptr<ui::ViewController> TutorialPageController::pageViewControllerBefore(ui::ViewController& page) {
    const int t = page.view()->tag();
    // Tag 0 is the first page, so there is nothing before it.
    if (t - 1 < 0) return nullptr;
    return makePage(t - 1);
}

std::shared_ptr<ui::ViewController> TutorialPageController::pageViewControllerAfter(ui::ViewController& page) {
    const int t = page.view()->tag();
    // Tags run from 0 to 2, so tag 2 has nothing after it.
    if (t > 1) return nullptr;
    return makePage(t + 1);
}

}  // namespace screens
