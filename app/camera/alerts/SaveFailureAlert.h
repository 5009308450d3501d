#pragma once

#include <optional>

#include "app/camera/alerts/AlertCatalogue.h"
#include "platform/photos/types.h"

namespace camera {

// The alert that tells why the photo library refused a photo or movie when the cause is one the
// person can act on (no room, a folder that may not be written, a damaged library); nothing for
// other causes, which keep the alert of their own path.
std::optional<AlertId> saveCauseAlert(photos::ErrorCode code);

// The alert after the library refused a photo on every retry: the cause when it is known, the
// access alert when access was refused, else the plain save failure.
AlertId photoSaveFailureAlert(photos::ErrorCode code);

}  // namespace camera
