#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sensors/dbus_bus.h"
#include "platform/sensors/motion_system.h"

namespace sensors {

namespace detail {
class GlibThread;
}

// The accelerometer of the machine, read through the sensor proxy over D-Bus: while it lives it
// claims the accelerometer and turns each orientation the proxy reports into the gravity the
// motion system's accelerometer reads. "undefined", or the proxy going away, makes readings come
// with an error (the reader keeps its last orientation); the claim is made again when the proxy
// comes back, or when an accelerometer it lacked appears. The attitude of device motion is left
// alone. D-Bus work runs on a thread of its own.
class SensorProxyOrientation {
public:
    static constexpr const char* kServiceName = "net.hadess.SensorProxy";

    // `system` must outlive this object. `told` hears on the loop whether the accelerometer is
    // used, and why not, whenever the proxy has answered or that changes.
    SensorProxyOrientation(MotionSystem& system, BusAddress bus,
                           std::function<void(bool used, const std::string& why)> told = nullptr);
    ~SensorProxyOrientation();
    SensorProxyOrientation(const SensorProxyOrientation&) = delete;
    SensorProxyOrientation& operator=(const SensorProxyOrientation&) = delete;

    // The orientation for one of the proxy's names; Unknown for "undefined" and anything else.
    static DeviceOrientation orientationNamed(std::string_view name);
    // What the accelerometer reads at rest in that orientation; nothing for Unknown.
    static std::optional<Acceleration> gravityOf(DeviceOrientation orientation);

    struct Worker;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>();
    std::shared_ptr<Worker> worker_;
    std::unique_ptr<detail::GlibThread> thread_;
};

}  // namespace sensors
