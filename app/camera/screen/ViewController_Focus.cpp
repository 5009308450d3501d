// Focus.
// The empty bodies keep the screen's start-up order whole until this concern's work lands;
// they do nothing yet.
#include "app/camera/screen/ViewController.h"

namespace camera {

void ViewController::subCMMotion_Init() {}
void ViewController::subCMMotion_Start() {}
void ViewController::subCMMotion_End() {}
void ViewController::subReturnCameraDisplay() {}
void ViewController::adjustingFocusChanged(bool /*adjusting*/) {}
void ViewController::tapFocusTap(ui::GestureRecognizer& /*recognizer*/) {}

}  // namespace camera
