#pragma once

// Shared state behind MotionSystem and its managers; not for use outside this module.

#include <optional>

#include "platform/core/run_loop.h"
#include "platform/sensors/motion_system.h"
#include "platform/sensors/motion_types.h"

namespace sensors::detail {

struct MotionHub {
    MotionHub(core::RunLoop& l, MotionSystem::QueueFactory f) : loop(l), makeQueue(std::move(f)) {}

    core::RunLoop& loop;
    MotionSystem::QueueFactory makeQueue;
    bool accelerometerAvailable = true;
    bool deviceMotionAvailable = true;
    // Held upright in portrait until told otherwise.
    Attitude attitude = Attitude::fromEuler(0.0, 1.5707963267948966, 0.0);
    std::optional<Acceleration> acceleration;
    bool orientationUnknown = false;
    int failingReadings = 0;

    // What the accelerometer reads now; an error instead when the reading is unusable.
    Acceleration readAcceleration(std::optional<MotionError>& error);
    double now() const;
};

}  // namespace sensors::detail
