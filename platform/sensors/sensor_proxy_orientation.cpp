#include "platform/sensors/sensor_proxy_orientation.h"

#include <string>

#include <gio/gio.h>

#include "platform/sensors/dbus_connection.h"
#include "platform/sensors/glib_thread.h"

namespace sensors {

namespace {

constexpr const char* kPath = "/net/hadess/SensorProxy";
constexpr const char* kInterface = "net.hadess.SensorProxy";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr int kCallTimeoutMs = 3000;

}  // namespace

struct SensorProxyOrientation::Worker {
    MotionSystem& system;
    BusAddress bus;
    // The owner's token: posted readings look at it, so none lands after the owner is gone.
    std::weak_ptr<int> alive;
    GDBusConnection* connection = nullptr;
    guint watch = 0;
    guint changes = 0;
    bool claimed = false;

    Worker(MotionSystem& s, BusAddress b, std::weak_ptr<int> a) : system(s), bus(std::move(b)), alive(std::move(a)) {}

    // Each runs on the D-Bus thread.
    void connect();
    void claim();
    void release(bool tellService);
    void report(DeviceOrientation orientation);
    void readOrientation(GVariant* value);
    void shutDown();
};

void SensorProxyOrientation::Worker::report(DeviceOrientation orientation) {
    MotionSystem* target = &system;
    system.loop().post([token = alive, target, orientation] {
        if (token.expired()) return;
        if (auto gravity = gravityOf(orientation)) {
            target->setAcceleration(*gravity);
        } else {
            target->setOrientation(DeviceOrientation::Unknown);
        }
    });
}

void SensorProxyOrientation::Worker::readOrientation(GVariant* value) {
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        report(orientationNamed(g_variant_get_string(value, nullptr)));
    }
}

void SensorProxyOrientation::Worker::connect() {
    GError* error = nullptr;
    connection = detail::openBus(bus, &error);
    g_clear_error(&error);
    if (!connection) return;
    watch = g_bus_watch_name_on_connection(
        connection, kServiceName, G_BUS_NAME_WATCHER_FLAGS_AUTO_START,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) { static_cast<Worker*>(data)->claim(); },
        [](GDBusConnection*, const gchar*, gpointer data) {
            auto* self = static_cast<Worker*>(data);
            if (self->claimed) self->report(DeviceOrientation::Unknown);
            self->release(false);
        },
        this, nullptr);
}

void SensorProxyOrientation::Worker::claim() {
    release(true);
    std::string why;
    GVariant* has = detail::callSync(connection, kServiceName, kPath, kProperties, "Get",
                                     g_variant_new("(ss)", kInterface, "HasAccelerometer"), G_VARIANT_TYPE("(v)"),
                                     kCallTimeoutMs, why);
    if (!has) return;
    GVariant* inner = nullptr;
    g_variant_get(has, "(v)", &inner);
    const bool present = g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(inner);
    g_variant_unref(inner);
    g_variant_unref(has);
    if (!present) return;

    changes = g_dbus_connection_signal_subscribe(
        connection, kServiceName, kProperties, "PropertiesChanged", kPath, kInterface, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
            GVariant* changed = g_variant_get_child_value(parameters, 1);
            GVariant* value = g_variant_lookup_value(changed, "AccelerometerOrientation", G_VARIANT_TYPE_STRING);
            static_cast<Worker*>(data)->readOrientation(value);
            if (value) g_variant_unref(value);
            g_variant_unref(changed);
        },
        this, nullptr);
    GVariant* claimReply = detail::callSync(connection, kServiceName, kPath, kInterface, "ClaimAccelerometer", nullptr,
                                            nullptr, kCallTimeoutMs, why);
    if (!claimReply) {
        release(false);
        return;
    }
    g_variant_unref(claimReply);
    claimed = true;
    GVariant* now = detail::callSync(connection, kServiceName, kPath, kProperties, "Get",
                                     g_variant_new("(ss)", kInterface, "AccelerometerOrientation"),
                                     G_VARIANT_TYPE("(v)"), kCallTimeoutMs, why);
    if (!now) return;
    GVariant* value = nullptr;
    g_variant_get(now, "(v)", &value);
    readOrientation(value);
    g_variant_unref(value);
    g_variant_unref(now);
}

void SensorProxyOrientation::Worker::release(bool tellService) {
    if (changes != 0) g_dbus_connection_signal_unsubscribe(connection, changes);
    changes = 0;
    if (claimed && tellService) {
        // Not waited for: a proxy that hangs must not hold up the exit.
        g_dbus_connection_call(connection, kServiceName, kPath, kInterface, "ReleaseAccelerometer", nullptr, nullptr,
                               G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr, nullptr);
    }
    claimed = false;
}

void SensorProxyOrientation::Worker::shutDown() {
    release(true);
    detail::closeBus(connection, watch);
}

SensorProxyOrientation::SensorProxyOrientation(MotionSystem& system, BusAddress bus)
    : worker_(std::make_shared<Worker>(system, std::move(bus), alive_)), thread_(std::make_unique<detail::GlibThread>()) {
    thread_->invoke([worker = worker_] { worker->connect(); });
}

SensorProxyOrientation::~SensorProxyOrientation() {
    alive_.reset();
    thread_->invoke([worker = worker_] { worker->shutDown(); });
    thread_.reset();
}

DeviceOrientation SensorProxyOrientation::orientationNamed(std::string_view name) {
    if (name == "normal") return DeviceOrientation::Portrait;
    if (name == "bottom-up") return DeviceOrientation::PortraitUpsideDown;
    // The left edge up: the device turned a quarter clockwise, its top pointing right.
    if (name == "left-up") return DeviceOrientation::LandscapeRight;
    if (name == "right-up") return DeviceOrientation::LandscapeLeft;
    return DeviceOrientation::Unknown;
}

std::optional<Acceleration> SensorProxyOrientation::gravityOf(DeviceOrientation orientation) {
    switch (orientation) {
        case DeviceOrientation::Portrait: return Acceleration{0.0, -1.0, 0.0};
        case DeviceOrientation::PortraitUpsideDown: return Acceleration{0.0, 1.0, 0.0};
        case DeviceOrientation::LandscapeLeft: return Acceleration{-1.0, 0.0, 0.0};
        case DeviceOrientation::LandscapeRight: return Acceleration{1.0, 0.0, 0.0};
        case DeviceOrientation::FaceUp: return Acceleration{0.0, 0.0, -1.0};
        case DeviceOrientation::FaceDown: return Acceleration{0.0, 0.0, 1.0};
        case DeviceOrientation::Unknown: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace sensors
