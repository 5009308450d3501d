/*
 * Drives GeoClue's D-Bus client protocol from a dedicated GLib thread. The public start, stop and
 * destructor only post closures to that thread. There a Worker holding all the state connects and
 * watches the service name. While fixes are wanted, it asks the Manager for a client, sets the
 * desktop id, accuracy level and distance threshold, subscribes to LocationUpdated and calls
 * Start. Each signal makes readLocation fetch the Location object's properties and pass a checked
 * fix to the sink. The name watch reruns setUp when the service appears and drops the client when
 * it vanishes.
 */
#include "platform/sensors/geoclue_provider.h"

#include <chrono>
#include <cmath>

#include <gio/gio.h>

#include "platform/sensors/dbus_connection.h"
#include "platform/sensors/glib_thread.h"

namespace sensors {

namespace {

constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* kManagerInterface = "org.freedesktop.GeoClue2.Manager";
constexpr const char* kClientInterface = "org.freedesktop.GeoClue2.Client";
constexpr const char* kLocationInterface = "org.freedesktop.GeoClue2.Location";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// A call that takes longer than this is treated as a service that does not answer.
constexpr int kCallTimeoutMs = 3000;

// The service's accuracy levels.
enum AccuracyLevel : unsigned { Country = 1, City = 4, Neighborhood = 5, Street = 6, Exact = 8 };

}  // namespace

// Every posted closure holds its own shared_ptr copy, so the Worker stays alive for each queued
// task that captured it.
struct GeoClueProvider::Worker {
    BusAddress bus;
    std::string desktopId;
    // The thread's: cut short at the end.
    GCancellable* cancellable = nullptr;
    GDBusConnection* connection = nullptr;
    guint watch = 0;
    // Set by the name watch. setUp does nothing while this is false.
    bool serviceUp = false;
    // Object path of the current client. Empty means there is no client, which tearDown and
    // readLocation check.
    std::string clientPath;
    // Subscription id of the LocationUpdated signal, or 0 when there is none.
    guint locationSignal = 0;
    // True between start and stop. While it is false, fail and readLocation report nothing.
    bool wanted = false;
    ProviderRequest request;
    ProviderSink sink;

    // Each runs on the D-Bus thread.
    void connect();
    void setUp();
    void tearDown(bool tellService);
    void shutDown();
    void readLocation(const char* path);
    void fail(LocationErrorCode code, std::string message);
    // A call on the bus; null with the failure reported when it does not succeed.
    GVariant* call(const char* path, const char* interface, const char* method, GVariant* args,
                   const GVariantType* replyType);
    bool setProperty(const char* name, GVariant* value);
};

void GeoClueProvider::Worker::fail(LocationErrorCode code, std::string message) {
    // Failures are dropped when nobody wants fixes, as after stop or during shutdown.
    if (wanted && sink.failure) sink.failure(LocationError{code, std::move(message)});
}

GVariant* GeoClueProvider::Worker::call(const char* path, const char* interface, const char* method, GVariant* args,
                                        const GVariantType* replyType) {
    std::string why;
    bool denied = false;
    GVariant* reply = detail::callSync(connection, kServiceName, path, interface, method, args, replyType,
                                       kCallTimeoutMs, cancellable, why, &denied);
    // Every failed call is reported here, so callers just return on null. An AccessDenied refusal
    // maps to Denied, and any other failure maps to LocationUnknown.
    if (!reply) fail(denied ? LocationErrorCode::Denied : LocationErrorCode::LocationUnknown, "location service: " + why);
    return reply;
}

bool GeoClueProvider::Worker::setProperty(const char* name, GVariant* value) {
    // The value is wrapped in the (ssv) arguments of Properties.Set and sent to the current
    // client's path.
    GVariant* reply = call(clientPath.c_str(), kProperties, "Set", g_variant_new("(ssv)", kClientInterface, name, value),
                           nullptr);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

void GeoClueProvider::Worker::connect() {
    // Repeated starts reuse the existing connection and name watch.
    if (connection) return;
    GError* error = nullptr;
    connection = detail::openBus(bus, cancellable, &error);
    if (!connection) {
        fail(LocationErrorCode::LocationUnknown,
             std::string("location service: ") + (error ? error->message : "no bus"));
        g_clear_error(&error);
        return;
    }
    // AUTO_START asks the bus to launch GeoClue if it can be started. The appeared handler then
    // marks the service up and builds a client if one is wanted.
    watch = g_bus_watch_name_on_connection(
        connection, kServiceName, G_BUS_NAME_WATCHER_FLAGS_AUTO_START,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
            auto* self = static_cast<Worker*>(data);
            self->serviceUp = true;
            if (self->wanted) self->setUp();
        },
        [](GDBusConnection*, const gchar*, gpointer data) {
            auto* self = static_cast<Worker*>(data);
            // The service is gone and cannot be told to stop, so tearDown(false) only drops local
            // state. A failure is reported only if the service had been seen up, not for its
            // initial absence.
            const bool wasUp = self->serviceUp;
            self->serviceUp = false;
            self->tearDown(false);
            if (wasUp) self->fail(LocationErrorCode::LocationUnknown, "the location service went away");
        },
        this, nullptr);
}

void GeoClueProvider::Worker::setUp() {
    // Any previous client is stopped first, so a changed request replaces the client instead of
    // adding a second one.
    tearDown(true);
    if (!connection || !serviceUp) return;
    GVariant* reply = call(kManagerPath, kManagerInterface, "GetClient", nullptr, G_VARIANT_TYPE("(o)"));
    if (!reply) return;
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    // The path is copied before the reply is released, because "&o" borrows it from the reply.
    clientPath = path;
    g_variant_unref(reply);

    if (!setProperty("DesktopId", g_variant_new_string(desktopId.c_str())) ||
        !setProperty("RequestedAccuracyLevel", g_variant_new_uint32(accuracyLevel(request.desiredAccuracy))) ||
        !setProperty("DistanceThreshold", g_variant_new_uint32(distanceThreshold(request.distanceFilter)))) {
        // The client was never started, so only its path is forgotten and no Stop is sent.
        clientPath.clear();
        return;
    }
    // Subscribing before Start means the first LocationUpdated cannot arrive unheard. The signal
    // is matched on the client's object path.
    locationSignal = g_dbus_connection_signal_subscribe(
        connection, kServiceName, kClientInterface, "LocationUpdated", clientPath.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
            const gchar* oldPath = nullptr;
            const gchar* newPath = nullptr;
            // A signal of another shape is ignored. Only the new Location object's path is read.
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oo)"))) return;
            g_variant_get(parameters, "(&o&o)", &oldPath, &newPath);
            static_cast<Worker*>(data)->readLocation(newPath);
        },
        this, nullptr);
    GVariant* started = call(clientPath.c_str(), kClientInterface, "Start", nullptr, nullptr);
    if (!started) {
        // call has already reported the failure. This drops the subscription and the path without
        // asking the service to stop.
        tearDown(false);
        return;
    }
    g_variant_unref(started);
}

void GeoClueProvider::Worker::tearDown(bool tellService) {
    if (locationSignal != 0) {
        g_dbus_connection_signal_unsubscribe(connection, locationSignal);
        locationSignal = 0;
    }
    // Without a client there is nothing to stop on the service.
    if (clientPath.empty()) return;
    if (tellService && serviceUp) {
        // Not waited for: a service that hangs must not hold up the next start or the exit.
        g_dbus_connection_call(connection, kServiceName, clientPath.c_str(), kClientInterface, "Stop", nullptr,
                               nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr, nullptr);
    }
    clientPath.clear();
}

void GeoClueProvider::Worker::shutDown() {
    // Clearing wanted and the sink first keeps tearDown and any later signal from reporting to a
    // caller that is going away.
    wanted = false;
    sink = {};
    tearDown(true);
    detail::closeBus(connection, watch);
}

void GeoClueProvider::Worker::readLocation(const char* path) {
    // A signal arriving after stop, or after the client was torn down, is ignored.
    if (!wanted || clientPath.empty()) return;
    GVariant* reply = call(path, kProperties, "GetAll", g_variant_new("(s)", kLocationInterface),
                           G_VARIANT_TYPE("(a{sv})"));
    if (!reply) return;
    GVariant* props = g_variant_get_child_value(reply, 0);
    Location fix;
    // NaN fallbacks make missing coordinates fail the finiteness check below.
    fix.latitude = detail::doubleEntry(props, "Latitude", NAN);
    fix.longitude = detail::doubleEntry(props, "Longitude", NAN);
    fix.horizontalAccuracy = detail::doubleEntry(props, "Accuracy", 0.0);
    // The service gives the lowest double for an altitude it does not know.
    const double altitude = detail::doubleEntry(props, "Altitude", 0.0);
    // E.g. the lowest double, about -1.8e308, becomes 0.
    fix.altitude = std::isfinite(altitude) && altitude > -1e300 ? altitude : 0.0;
    guint64 seconds = 0, micros = 0;
    // Timestamp is a (seconds, microseconds) pair since the epoch, e.g. (100, 250000) is 100.25 s
    // after it.
    const bool stamped = g_variant_lookup(props, "Timestamp", "(tt)", &seconds, &micros);
    g_variant_unref(props);
    g_variant_unref(reply);
    // Missing or out-of-range coordinates are reported as a failure instead of a fix.
    if (!std::isfinite(fix.latitude) || !std::isfinite(fix.longitude) || std::abs(fix.latitude) > 90.0 ||
        std::abs(fix.longitude) > 180.0) {
        fail(LocationErrorCode::LocationUnknown, "location service: a fix without a usable position");
        return;
    }
    if (stamped) {
        fix.timestamp = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(seconds) +
                                                                            std::chrono::microseconds(micros)));
    } else {
        // Without a timestamp, the fix is stamped with the time it was read.
        fix.timestamp = std::chrono::system_clock::now();
    }
    if (sink.fix) sink.fix(fix);
}

GeoClueProvider::GeoClueProvider(BusAddress bus, std::string desktopId)
    : worker_(std::make_shared<Worker>()), thread_(std::make_unique<detail::GlibThread>()) {
    worker_->bus = std::move(bus);
    worker_->desktopId = std::move(desktopId);
    // The worker's calls share the thread's cancellable, so destroying the thread cuts short any
    // call in progress.
    worker_->cancellable = thread_->cancellable();
}

GeoClueProvider::~GeoClueProvider() {
    // Shutdown is queued here. The GlibThread destructor run by reset then cancels pending calls
    // and queues its quit after this task, so shutDown runs before the thread is joined.
    thread_->invoke([worker = worker_] { worker->shutDown(); });
    thread_.reset();
}

void GeoClueProvider::start(const ProviderRequest& request, ProviderSink sink) {
    thread_->invoke([worker = worker_, request, sink = std::move(sink)] {
        // The sink is replaced on every start, even when the request is unchanged.
        worker->sink = sink;
        // A repeated start with the same request keeps the running client. A new request, or a
        // first start, builds a new one.
        const bool changed = !worker->wanted || !(worker->request == request);
        worker->wanted = true;
        worker->request = request;
        worker->connect();
        // If the service is not up yet, the name watch's appeared handler calls setUp later.
        if (changed && worker->serviceUp) worker->setUp();
    });
}

void GeoClueProvider::stop() {
    thread_->invoke([worker = worker_] {
        worker->wanted = false;
        worker->sink = {};
        worker->tearDown(true);
    });
}

unsigned GeoClueProvider::accuracyLevel(double metres) {
    // E.g. 50 m gives Street, 5000 m gives City, and anything over 10 km gives Country. NaN fails
    // every comparison and also gives Country.
    if (metres < 0.0 || metres <= 10.0) return Exact;
    if (metres <= 100.0) return Street;
    if (metres <= 1000.0) return Neighborhood;
    if (metres <= 10000.0) return City;
    return Country;
}

unsigned GeoClueProvider::distanceThreshold(double metres) {
    // Written as !(x > 0) so that NaN, zero and negative values all give 0, meaning every fix.
    if (!(metres > 0.0)) return 0;
    // Values at or past the 32-bit unsigned maximum are clamped to it. Others round up, e.g. 2.1 m
    // gives 3.
    if (metres >= 4294967295.0) return 4294967295u;
    return static_cast<unsigned>(std::ceil(metres));
}

}  // namespace sensors
