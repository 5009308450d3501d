#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/sensors/dbus_bus.h"

namespace sensors {

namespace detail {
class GlibThread;
}

// Asks the bus, off the loop, whether services answer (have an owner or can be started by it),
// and tells the loop each answer in the order of `names`. A bus that hangs (a stopped daemon) is
// waited for on the probe's own thread for as long as it hangs, never on the loop; destroying the
// probe cuts that wait short, and no answer is told after it.
class ServiceProbe {
public:
    struct Answer {
        std::string name;
        bool answers = false;
        std::string why;  // when it does not
    };

    ServiceProbe(core::RunLoop& loop, BusAddress bus, std::vector<std::string> names,
                 std::function<void(const Answer&)> answered);
    ~ServiceProbe();
    ServiceProbe(const ServiceProbe&) = delete;
    ServiceProbe& operator=(const ServiceProbe&) = delete;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>();
    std::unique_ptr<detail::GlibThread> thread_;
};

}  // namespace sensors
