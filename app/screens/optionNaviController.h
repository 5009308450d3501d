#pragma once

#include <memory>

#include "platform/core/notification_center.h"
#include "platform/ui/navigation_controller.h"

namespace screens {

class optionController;

// The settings screen's navigation stack; its root is the settings table. The camera screen sets
// both flags before presenting it.
class optionNaviController : public ui::NavigationController {
public:
    explicit optionNaviController(core::NotificationCenter& center);

    void viewDidLoad() override;

    bool in_iPhone15ProFlg = false;
    bool in_RWriteSwichFlg = false;

    std::shared_ptr<optionController> rootController() const { return root_; }

private:
    core::NotificationCenter& center_;
    std::shared_ptr<optionController> root_;
};

}  // namespace screens
