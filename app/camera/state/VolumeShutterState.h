#pragma once

namespace camera {

struct VolumeShutterState {
    bool b_VolumeChengeProcFlg = false;
};

}  // namespace camera
