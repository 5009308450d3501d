/*
 * Gives the momentary cover a black, identified view and dismisses it, animated, as soon as it has
 * appeared.
 */
#include "app/camera/views/DummyViewController.h"

#include "platform/ui/view.h"

namespace camera {

void DummyViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::black());
    view()->setIdentifier("DummyViewController");
}

void DummyViewController::viewDidAppear(bool /*animated*/) { dismiss(true); }

}  // namespace camera
