// Mode chooser and presentations.
// The empty bodies keep the screen's start-up order whole until this concern's work lands;
// they do nothing yet.
#include "app/camera/DummyViewController.h"
#include "app/camera/ViewController.h"

namespace camera {

void ViewController::presentDummyViewController() {
    auto dummy = std::make_shared<DummyViewController>();
    dummy->modalTransition = ui::ModalTransition::CoverVertical;
    present(dummy, false);
}

void ViewController::actBtnSetting() {}
void ViewController::actBtnPosiChange() {}
void ViewController::subTutorialInit1Disp() {}
void ViewController::subTutorialClose() {}
void ViewController::subLockWidgetMsg() {}

}  // namespace camera
