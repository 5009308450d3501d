#pragma once

#include <functional>

#include "platform/ui/view_controller.h"
#include "widgets/lock/Lockglance.h"

// Shows the widget's current entry; a tap on it asks for the application to be opened.
class LockglanceViewController final : public ui::ViewController {
public:
    LockglanceViewController(Lockglance widget, std::function<void()> openApplication);
    void loadView() override;

private:
    Lockglance widget_;
    std::function<void()> openApplication_;
};
