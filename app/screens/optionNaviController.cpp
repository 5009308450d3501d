/*
 * Builds the settings table as its root when the view loads, passing on the notification center
 * and both flags, so the flags must be set before then.
 */
#include "app/screens/optionNaviController.h"

#include "app/screens/optionController.h"

namespace screens {

optionNaviController::optionNaviController(core::NotificationCenter& center) : center_(center) {}

void optionNaviController::viewDidLoad() {
    root_ = std::make_shared<optionController>(center_);
    root_->in_iPhone15ProFlg = in_iPhone15ProFlg;
    root_->in_RWriteSwichFlg = in_RWriteSwichFlg;
    push(root_, false);
}

}  // namespace screens
