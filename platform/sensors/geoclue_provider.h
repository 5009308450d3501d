#pragma once

#include <memory>
#include <string>

#include "platform/sensors/dbus_bus.h"
#include "platform/sensors/location_provider.h"

namespace sensors {

namespace detail {
class GlibThread;
}

// Fixes from the machine's location service, GeoClue, over D-Bus. All D-Bus work runs on a thread
// of its own; nothing here waits for the service. While started it keeps one client of the
// service, set to the request's accuracy level and distance threshold. When the service goes
// away a LocationUnknown failure is reported, and the client is made again when it comes back.
class GeoClueProvider final : public LocationProvider {
public:
    static constexpr const char* kServiceName = "org.freedesktop.GeoClue2";

    // `desktopId` is the application's desktop entry name, which the service's authorisation uses.
    GeoClueProvider(BusAddress bus, std::string desktopId);
    ~GeoClueProvider() override;

    void start(const ProviderRequest& request, ProviderSink sink) override;
    void stop() override;

    // The service's accuracy level for an accuracy in metres (negative: the best).
    static unsigned accuracyLevel(double metres);
    // The service's distance threshold in whole metres (0: every fix).
    static unsigned distanceThreshold(double metres);

    struct Worker;

private:
    std::shared_ptr<Worker> worker_;
    std::unique_ptr<detail::GlibThread> thread_;
};

}  // namespace sensors
