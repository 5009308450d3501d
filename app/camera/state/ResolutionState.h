#pragma once

#include "app/camera/rules/ResoRow.h"

namespace camera {

// The filtered resolution tables of both sides for the current mode, and the chosen rows.
struct ResolutionState {
    ResoTable backTable;
    ResoTable frontTable;
    int i_CameraBackIdx = 0;
    int i_CameraFrontIdx = 0;
};

}  // namespace camera
