/*
 * Keeps the loop's accelerometer in step with the sensor proxy. The constructor hands a Worker to
 * a thread of its own, where connect opens the bus and watches the proxy's name. Each appearance
 * subscribes to property changes and reads HasAccelerometer; when it is present, the Worker claims
 * the accelerometer and reads its orientation. A disappearance or a lost accelerometer reports
 * Unknown while a claim is held. Results reach the loop as posted tasks that first check the
 * owner's token, and the destructor expires that token before running shutDown on the thread and
 * ending it.
 */
#include "platform/sensors/sensor_proxy_orientation.h"

#include <functional>
#include <string>

#include <gio/gio.h>

#include "platform/sensors/dbus_connection.h"
#include "platform/sensors/glib_thread.h"

namespace sensors {

namespace {

constexpr const char* kPath = "/net/hadess/SensorProxy";
constexpr const char* kInterface = "net.hadess.SensorProxy";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// Limit in milliseconds for each synchronous call and for the release call.
constexpr int kCallTimeoutMs = 3000;

}  // namespace

struct SensorProxyOrientation::Worker {
    MotionSystem& system;
    BusAddress bus;
    // The owner's token: posted reports look at it, so none lands after the owner is gone.
    std::weak_ptr<int> alive;
    std::function<void(bool used, const std::string& why)> told;
    // The thread's: cut short at the end.
    GCancellable* cancellable = nullptr;
    // Null until connect has opened the bus.
    GDBusConnection* connection = nullptr;
    guint watch = 0;
    // The PropertiesChanged subscription, 0 when there is none. vanished reads a nonzero value as
    // the proxy having been up.
    guint changes = 0;
    // Whether the claim is held; orientations are reported only while it is.
    bool claimed = false;

    Worker(MotionSystem& s, BusAddress b, std::weak_ptr<int> a, std::function<void(bool, const std::string&)> t)
        : system(s), bus(std::move(b)), alive(std::move(a)), told(std::move(t)) {}

    // Each runs on the D-Bus thread.
    void connect();
    void appeared();
    void vanished();
    void present(bool hasAccelerometer);
    void claim();
    void release(bool tellService);
    void giveBack();
    void report(DeviceOrientation orientation);
    void tell(bool used, std::string why);
    void readOrientation(GVariant* value);
    void propertiesChanged(GVariant* changed);
    // A property of the proxy; null when it cannot be read.
    GVariant* property(const char* name, const GVariantType* type);
    void shutDown();
};

// The posted task holds a pointer to the system and the token, not the Worker, because it runs on
// the loop. A known pose makes the accelerometer read exactly its gravity. Unknown sets the motion
// system's orientation to Unknown, so readings come with an error.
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

// The callback is copied into the task, so the loop never reads the Worker's members.
void SensorProxyOrientation::Worker::tell(bool used, std::string why) {
    if (!told) return;
    system.loop().post([token = alive, told = told, used, why = std::move(why)] {
        if (!token.expired()) told(used, why);
    });
}

// Dropped unless claimed, so an orientation signalled before the claim or after its release
// changes nothing.
void SensorProxyOrientation::Worker::readOrientation(GVariant* value) {
    if (claimed && value && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        report(orientationNamed(g_variant_get_string(value, nullptr)));
    }
}

// The caller owns the result and must unref it. A failed call, or a value of another type, gives
// null, and the call's error text is dropped.
GVariant* SensorProxyOrientation::Worker::property(const char* name, const GVariantType* type) {
    std::string why;
    GVariant* reply = detail::callSync(connection, kServiceName, kPath, kProperties, "Get",
                                       g_variant_new("(ss)", kInterface, name), G_VARIANT_TYPE("(v)"), kCallTimeoutMs,
                                       cancellable, why);
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    if (g_variant_is_of_type(value, type)) return value;
    g_variant_unref(value);
    return nullptr;
}

void SensorProxyOrientation::Worker::connect() {
    GError* error = nullptr;
    // On failure the error is told and no name watch is made, so appeared and vanished never run.
    connection = detail::openBus(bus, cancellable, &error);
    if (!connection) {
        tell(false, error ? error->message : "no bus");
        g_clear_error(&error);
        return;
    }
    // Auto-start lets the bus start the proxy when nothing owns its name. Both callbacks get the
    // Worker as user data.
    watch = g_bus_watch_name_on_connection(
        connection, kServiceName, G_BUS_NAME_WATCHER_FLAGS_AUTO_START,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) { static_cast<Worker*>(data)->appeared(); },
        [](GDBusConnection*, const gchar*, gpointer data) { static_cast<Worker*>(data)->vanished(); }, this, nullptr);
}

void SensorProxyOrientation::Worker::appeared() {
    // Drops any subscription and gives back any claim left from an earlier appearance, so each
    // appearance starts from nothing.
    release(true);
    // Watched before asking, so an accelerometer that comes while we ask is not missed.
    changes = g_dbus_connection_signal_subscribe(
        connection, kServiceName, kProperties, "PropertiesChanged", kPath, kInterface, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
            GVariant* changed = g_variant_get_child_value(parameters, 1);
            static_cast<Worker*>(data)->propertiesChanged(changed);
            g_variant_unref(changed);
        },
        this, nullptr);
    GVariant* has = property("HasAccelerometer", G_VARIANT_TYPE_BOOLEAN);
    // The subscription stays in place, so a later HasAccelerometer change can still lead to a
    // claim.
    if (!has) {
        tell(false, "the sensor proxy does not say whether it has an accelerometer");
        return;
    }
    present(g_variant_get_boolean(has));
    g_variant_unref(has);
}

// The loop is told only when a subscription existed, that is, after appeared ran. The claim is not
// given back, since nothing owns the name to hear it.
void SensorProxyOrientation::Worker::vanished() {
    if (claimed) report(DeviceOrientation::Unknown);
    const bool wasUp = changes != 0;
    release(false);
    if (wasUp) tell(false, "the sensor proxy went away");
}

void SensorProxyOrientation::Worker::propertiesChanged(GVariant* changed) {
    // HasAccelerometer is handled first, so a claim made by this same signal is in place before
    // its orientation is read.
    if (GVariant* has = g_variant_lookup_value(changed, "HasAccelerometer", G_VARIANT_TYPE_BOOLEAN)) {
        present(g_variant_get_boolean(has));
        g_variant_unref(has);
    }
    if (GVariant* value = g_variant_lookup_value(changed, "AccelerometerOrientation", G_VARIANT_TYPE_STRING)) {
        readOrientation(value);
        g_variant_unref(value);
    }
}

// A true value claims at most once. Each false value tells the loop; if a claim was held, it first
// reports Unknown and gives the claim back.
void SensorProxyOrientation::Worker::present(bool hasAccelerometer) {
    if (hasAccelerometer) {
        if (!claimed) claim();
        return;
    }
    if (claimed) {
        report(DeviceOrientation::Unknown);
        giveBack();
        claimed = false;
    }
    tell(false, "the sensor proxy has no accelerometer");
}

void SensorProxyOrientation::Worker::claim() {
    std::string why;
    GVariant* reply = detail::callSync(connection, kServiceName, kPath, kInterface, "ClaimAccelerometer", nullptr,
                                       nullptr, kCallTimeoutMs, cancellable, why);
    // Any failure, including a timeout, leaves claimed false and tells the loop why.
    if (!reply) {
        // Cut short at the end, the claim may still have been granted.
        if (g_cancellable_is_cancelled(cancellable)) giveBack();
        tell(false, why);
        return;
    }
    g_variant_unref(reply);
    claimed = true;
    tell(true, {});
    // Reads the present orientation at once instead of waiting for the next change.
    if (GVariant* now = property("AccelerometerOrientation", G_VARIANT_TYPE_STRING)) {
        readOrientation(now);
        g_variant_unref(now);
    }
}

void SensorProxyOrientation::Worker::release(bool tellService) {
    // The subscription is removed in every case; the claim is given back only when the service is
    // still there to hear it.
    if (changes != 0) g_dbus_connection_signal_unsubscribe(connection, changes);
    changes = 0;
    if (claimed && tellService) giveBack();
    claimed = false;
}

void SensorProxyOrientation::Worker::giveBack() {
    // Not waited for: a proxy that hangs must not hold up the exit.
    g_dbus_connection_call(connection, kServiceName, kPath, kInterface, "ReleaseAccelerometer", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr, nullptr);
}

// Runs on the thread from the destructor: gives back the claim, then closes the bus along with the
// name watch.
void SensorProxyOrientation::Worker::shutDown() {
    release(true);
    detail::closeBus(connection, watch);
}

SensorProxyOrientation::SensorProxyOrientation(MotionSystem& system, BusAddress bus,
                                               std::function<void(bool used, const std::string& why)> told)
    : worker_(std::make_shared<Worker>(system, std::move(bus), alive_, std::move(told))),
      thread_(std::make_unique<detail::GlibThread>()) {
    // Set before connect is queued, so the Worker's blocking calls can be cut short.
    worker_->cancellable = thread_->cancellable();
    thread_->invoke([worker = worker_] { worker->connect(); });
}

SensorProxyOrientation::~SensorProxyOrientation() {
    // Expired first, so tasks already posted to the loop find the token gone.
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

// Gravity at rest, in device axes. Upright in portrait it points to the device's bottom, y = -1,
// matching what Attitude::gravity gives for a pitch of pi/2.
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
    // Reached only for values outside the enum's members.
    return std::nullopt;
}

}  // namespace sensors
