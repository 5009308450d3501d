// Zoom.
// The empty bodies keep the screen's start-up order whole until this concern's work lands;
// they do nothing yet.
#include "app/camera/screen/ViewController.h"

namespace camera {

void ViewController::pinchZoom(ui::GestureRecognizer& /*recognizer*/) {}
void ViewController::actBtnZoomMinus() {}
void ViewController::actBtnZoomPlus() {}
void ViewController::actBtnZoomStop() {}
void ViewController::actSliderZoom() {}

}  // namespace camera
