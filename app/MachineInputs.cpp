#include "app/MachineInputs.h"

#include <cstdio>
#include <string>

#include "platform/sensors/dbus_bus.h"
#include "platform/sensors/geoclue_provider.h"
#include "platform/sensors/location_system.h"
#include "platform/system/sandbox.h"

namespace app {

namespace {

// Long enough for a bus under load, short enough not to hold up the window.
constexpr int kProbeTimeoutMs = 1000;

}  // namespace

MachineInputs attachMachineInputs(sensors::LocationSystem& location, sensors::MotionSystem& motion) {
    MachineInputs inputs;
    const auto bus = sensors::BusAddress::system();
    std::string why;
    if (sensors::serviceAnswers(bus, sensors::GeoClueProvider::kServiceName, kProbeTimeoutMs, why)) {
        // The desktop id is the application's desktop entry name, which GeoClue's agent asks about.
        location.setProvider(std::make_unique<sensors::GeoClueProvider>(bus, sys::kApplicationName));
        std::fprintf(stderr, "TarvoCameraHD: location from GeoClue\n");
    } else {
        std::fprintf(stderr, "TarvoCameraHD: location from fixed or scripted positions only (GeoClue: %s)\n",
                     why.c_str());
    }
    if (sensors::serviceAnswers(bus, sensors::SensorProxyOrientation::kServiceName, kProbeTimeoutMs, why)) {
        inputs.orientation = std::make_unique<sensors::SensorProxyOrientation>(motion, bus);
        std::fprintf(stderr, "TarvoCameraHD: orientation from the sensor proxy's accelerometer\n");
    } else {
        std::fprintf(stderr, "TarvoCameraHD: orientation from the arrow keys only (sensor proxy: %s)\n", why.c_str());
    }
    return inputs;
}

}  // namespace app
