#pragma once

#include <memory>
#include <optional>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/ui/view.h"

namespace camera {

// The volume keys as a shutter: the baseline restored after every press and the arming.
struct VolumeShutterState {
    // Hidden, off screen; holds the slider that reads and sets the output volume.
    std::shared_ptr<ui::View> uiVolumeView;
    // The baseline volume restored after every press.
    float initialVolume = 0.0f;
    // Loop clock time of the last handled press (also of the arming and of a volume-key start).
    std::optional<core::Nanos> volumeDateTime;
    bool b_VolumeChengeProcFlg = false;
    bool b_VolumeAddObserverFlg = false;
    // The person's own volume when the cap lowered it; given back when the shutter is disarmed.
    std::optional<float> ownVolume;
    // The pending restore of the baseline; a newer one replaces it.
    core::DelayedTask restoreTask;
};

}  // namespace camera
