#pragma once

#include <memory>

#include "app/shared/safeArea.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"

namespace screens {

// One page of the first-run tutorial: its picture, and on the last page the start button that
// closes the tutorial. The page's index is the tag of its view.
class TutorialController01 : public ui::ViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    void subButtonCreate();
    void actBtnClose(ui::Control& sender);

    std::shared_ptr<ui::Button> uiButtonClose;
    bool b_InitFlg = false;
    std::shared_ptr<ui::ImageView> ui_BaseView;
    std::unique_ptr<safeArea> Safe_Area;
    bool in_EnglishFlg = false;
    int in_PageMax = 0;
};

}  // namespace screens
