#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/run_loop.h"
#include "platform/sensors/dbus_bus.h"
#include "platform/sensors/sensor_proxy_orientation.h"
#include "platform/sensors/service_probe.h"

namespace sensors {
class LocationSystem;
class MotionSystem;
}  // namespace sensors

namespace app {

// The machine's own inputs, taken when their services answer on the bus: location fixes from
// GeoClue and the orientation from the sensor proxy's accelerometer. The bus is asked off the
// loop, so one that hangs never holds up the window; until a service answers, the fixed or
// scripted positions, the keyboard and scripts stay the sources, and a service that answers late
// is taken then. What is used is said through `say` once known (or once kAnswerDeadlineSeconds
// have passed without an answer) and again when it changes.
class MachineInputs {
public:
    static constexpr double kAnswerDeadlineSeconds = 1.0;
    using Say = std::function<void(const std::string& line)>;

    // `location` and `motion` must outlive this object.
    MachineInputs(sensors::LocationSystem& location, sensors::MotionSystem& motion, sensors::BusAddress bus, Say say);
    ~MachineInputs();
    MachineInputs(const MachineInputs&) = delete;
    MachineInputs& operator=(const MachineInputs&) = delete;

private:
    void answered(const sensors::ServiceProbe::Answer& answer);
    void orientationTold(bool used, const std::string& why);

    sensors::LocationSystem& location_;
    sensors::MotionSystem& motion_;
    sensors::BusAddress bus_;
    Say say_;
    bool locationKnown_ = false;
    bool orientationKnown_ = false;
    std::unique_ptr<sensors::SensorProxyOrientation> orientation_;
    core::DelayedTask deadline_;
    // Last, so it goes first: no answer arrives while the rest is taken down.
    sensors::ServiceProbe probe_;
};

}  // namespace app
