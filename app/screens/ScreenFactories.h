#pragma once

#include "app/camera/screen/CameraServices.h"

namespace screens {

// Gives the camera screen the settings screen and the tutorial it presents (it shows
// placeholders without them); factories already set are kept.
void addScreenFactories(camera::CameraServices& services);

}  // namespace screens
