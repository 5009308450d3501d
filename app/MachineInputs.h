#pragma once

#include <memory>

#include "platform/sensors/sensor_proxy_orientation.h"

namespace sensors {
class LocationSystem;
class MotionSystem;
}  // namespace sensors

namespace app {

// The machine's own inputs, used when their services answer on the system bus: location fixes
// from GeoClue and the orientation from the sensor proxy's accelerometer. Otherwise the fixed or
// scripted positions and the arrow keys stay the only sources. Which ones are used is written to
// the error output once.
struct MachineInputs {
    std::unique_ptr<sensors::SensorProxyOrientation> orientation;
};

MachineInputs attachMachineInputs(sensors::LocationSystem& location, sensors::MotionSystem& motion);

}  // namespace app
