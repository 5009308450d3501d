#pragma once

#include <memory>

#include "app/shared/safeArea.h"
#include "platform/ui/page_view_controller.h"

namespace screens {

class TutorialController01;

// The first-run tutorial: three pictures swiped horizontally, with a page indicator. Pages are
// made anew at every turn.
class TutorialPageController : public ui::PageViewController {
public:
    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override;

    std::shared_ptr<ui::ViewController> pageViewControllerBefore(ui::ViewController& page);
    std::shared_ptr<ui::ViewController> pageViewControllerAfter(ui::ViewController& page);
    int presentationCountForPageViewController() const { return 3; }
    int presentationIndexForPageViewController() const { return 0; }

    bool b_EnglishFlg = false;
    std::unique_ptr<safeArea> Safe_Area;

private:
    std::shared_ptr<TutorialController01> makePage(int tag) const;
};

}  // namespace screens
