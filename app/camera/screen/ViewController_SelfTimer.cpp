// Self-timer.
// The empty bodies keep the screen's start-up order whole until this concern's work lands;
// they do nothing yet.
#include "app/camera/screen/ViewController.h"

namespace camera {

void ViewController::actBtnSelfTimer() {}
void ViewController::subSelfTimerChange() {}
void ViewController::subSelfTimerCancel() {}

}  // namespace camera
