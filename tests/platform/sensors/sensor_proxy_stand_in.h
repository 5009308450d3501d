/*
 * Puts the sensor proxy's interface on a StandInService: the constructor exports one object at
 * kPath, the get handler answers both properties from two fields, and turn() and
 * setHasAccelerometer() change a field and announce it with PropertiesChanged. Every field change
 * and every emit runs through service_.run(), so it happens on the service's thread, the same
 * thread on which the get handler reads the fields. No call handler is installed, so
 * ClaimAccelerometer and ReleaseAccelerometer are only recorded and answered with no values.
 */
#pragma once

// The sensor proxy as a test wants it, on a private bus: an accelerometer (or none, until the test
// plugs one in) whose orientation the test sets.

#include <gio/gio.h>

#include <string>

#include "platform/sensors/sensor_proxy_orientation.h"
#include "tests/platform/sensors/stand_in_service.h"

namespace test_support {

class ProxyStandIn {
public:
    static constexpr const char* kPath = "/net/hadess/SensorProxy";
    static constexpr const char* kInterface = "net.hadess.SensorProxy";
    static constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="net.hadess.SensorProxy">
    <method name="ClaimAccelerometer"/>
    <method name="ReleaseAccelerometer"/>
    <property name="HasAccelerometer" type="b" access="read"/>
    <property name="AccelerometerOrientation" type="s" access="read"/>
  </interface>
</node>)xml";

    // Members are built in declaration order, so hasAccelerometer_ and orientation_ ("normal")
    // hold their values before service_ starts and can answer a Get.
    ProxyStandIn(const std::string& address, bool hasAccelerometer)
        : hasAccelerometer_(hasAccelerometer),
          service_(address, sensors::SensorProxyOrientation::kServiceName, kIntrospection, handlers()) {
        // Exports the object but does not take the well-known name; a test does that through
        // service().own().
        service_.run([&] { service_.exportObject(kPath, kInterface); });
    }

    StandInService& service() { return service_; }

    void turn(const std::string& orientation) {
        service_.run([&] {
            // This runs on the thread that answers Get, so the field needs no lock.
            orientation_ = orientation;
            changed("AccelerometerOrientation", g_variant_new_string(orientation.c_str()));
        });
    }

    // An accelerometer is plugged in or taken away.
    void setHasAccelerometer(bool has) {
        service_.run([&] {
            hasAccelerometer_ = has;
            changed("HasAccelerometer", g_variant_new_boolean(has));
        });
    }

private:
    // Runs on the service's thread.
    void changed(const char* property, GVariant* value) {
        GVariantBuilder changes;
        g_variant_builder_init(&changes, G_VARIANT_TYPE("a{sv}"));
        // The builder holds one entry and takes the caller's floating value.
        g_variant_builder_add(&changes, "{sv}", property, value);
        // g_variant_new ends the builder passed as &changes, and nullptr for "as" gives an empty
        // list of invalidated properties.
        service_.emit(kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                      g_variant_new("(sa{sv}as)", kInterface, &changes, nullptr));
    }

    StandInService::Handlers handlers() {
        StandInService::Handlers h;
        // The path is ignored because kPath is the only object exported; an unknown name returns
        // null, which the service turns into an unknown-property error.
        h.get = [this](const std::string&, const std::string& property) -> GVariant* {
            if (property == "HasAccelerometer") return g_variant_new_boolean(hasAccelerometer_);
            if (property == "AccelerometerOrientation") return g_variant_new_string(orientation_.c_str());
            return nullptr;
        };
        return h;
    }

    bool hasAccelerometer_;
    std::string orientation_ = "normal";
    // Declared last, so it is built after, and destroyed before, the fields its get handler reads.
    StandInService service_;
};

}  // namespace test_support
