#pragma once

#include "app/camera/screen/CameraServices.h"

namespace screens {

// Gives the camera screen the settings screen and the tutorial it presents (without them it
// stays where it is); factories already set are kept.
void addScreenFactories(camera::CameraServices& services);

}  // namespace screens
