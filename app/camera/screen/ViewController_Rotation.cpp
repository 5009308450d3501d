// Control rotation: the screen stays in portrait and turns nine pictures with the device.
#include <memory>
#include <vector>

#include "app/camera/rules/ControlRotation.h"
#include "app/camera/screen/ViewController.h"
#include "app/shared/MotionOrientation.h"
#include "platform/ui/animator.h"

namespace camera {

void ViewController::subGetOrientation() {
    const MotionOrientation& reader =
        services_.motionOrientation ? *services_.motionOrientation : MotionOrientation::sharedInstance();
    const long o = reader.deviceOrientation();
    if (!orientationAccepted(o, rotation.orientationNow)) return;
    rotation.orientationNow = static_cast<int>(o);
    subSetPartsOrient();
}

void ViewController::subSetPartsOrient() {
    // Views not made yet are skipped; they take the angle at the next turn.
    std::vector<std::shared_ptr<ui::View>> parts;
    for (std::string_view id : kRotatedControls) {
        if (auto v = view()->findByIdentifier(std::string(id))) parts.push_back(std::move(v));
    }
    const double angle = controlRotationAngle(rotation.orientationNow);
    ui::animate(0.2, 0.0, [&] {
        for (const auto& v : parts) v->setRotation(angle);
    });
}

}  // namespace camera
