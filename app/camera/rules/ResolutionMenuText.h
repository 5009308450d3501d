#pragma once

#include <string>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/rules/ResoRow.h"

namespace camera {

// One line of the resolution menu: the saved size scaled by ResoUp (rounded up in single
// precision), "  W x H" on the back camera and " W x H" on the front, with the suffix of its kind
// ("  Square", "  16:9", "    HD", "  FullHD 60fps", ...). `wideScreen`: a tablet or a notched
// phone, whose full screen is not 16:9.
std::string resolutionMenuLine(const ResoRow& row, CameraDev dev, CameraPosi posi, bool wideScreen);

}  // namespace camera
