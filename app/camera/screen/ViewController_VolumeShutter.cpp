// Volume-button shutter.
// The empty bodies keep the screen's start-up order whole until this concern's work lands;
// they do nothing yet.
#include "app/camera/screen/ViewController.h"

namespace camera {

void ViewController::subVolumeChangeShutterInit() {}
void ViewController::subVolumeChangeShutterGet(bool /*first*/) {}
void ViewController::subVolumeChangeShutterStart(bool /*first*/) {}
void ViewController::subVolumeChangeShutterStop() {}
void ViewController::subVolumeChangeAddObserver() {}
void ViewController::subVolumeChangeProcFlgOn() {}
void ViewController::outputVolumeChanged(float /*oldValue*/, float /*newValue*/) {}

}  // namespace camera
