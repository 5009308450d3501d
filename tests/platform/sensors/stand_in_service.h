#pragma once

// A small service on a private bus that a test drives: it owns a well-known name, exports objects
// described by introspection XML, and records what its clients did. Its D-Bus work runs on a
// thread of its own; the test talks to it through run(), which waits for the thread.

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/sensors/dbus_connection.h"
#include "platform/sensors/glib_thread.h"

namespace test_support {

class StandInService {
public:
    // What the service does for one call or property; each runs on the service's thread.
    struct Handlers {
        // Returns the reply (null for no values), or sets `errorName` to refuse the call.
        std::function<GVariant*(const std::string& path, const std::string& method, GVariant* args,
                                std::string& errorName)>
            call;
        std::function<GVariant*(const std::string& path, const std::string& property)> get;
        std::function<bool(const std::string& path, const std::string& property, GVariant* value)> set;
    };

    StandInService(const std::string& busAddress, std::string name, const char* introspection, Handlers handlers)
        : name_(std::move(name)), handlers_(std::move(handlers)) {
        thread_.invokeAndWait([&] {
            GError* error = nullptr;
            connection_ = sensors::detail::openBus(sensors::BusAddress::at(busAddress), nullptr, &error);
            g_clear_error(&error);
            node_ = g_dbus_node_info_new_for_xml(introspection, nullptr);
        });
    }
    ~StandInService() {
        thread_.invokeAndWait([&] {
            for (guint id : registrations_) g_dbus_connection_unregister_object(connection_, id);
            if (connection_) {
                g_dbus_connection_close_sync(connection_, nullptr, nullptr);
                g_object_unref(connection_);
            }
            if (node_) g_dbus_node_info_unref(node_);
        });
    }
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    bool connected() const { return connection_ != nullptr && node_ != nullptr; }

    // Exports interface `interface` of the XML at `path`. Call on the service's thread.
    void exportObject(const std::string& path, const char* interface) {
        GDBusInterfaceInfo* info = g_dbus_node_info_lookup_interface(node_, interface);
        static const GDBusInterfaceVTable vtable = {methodCall, getProperty, setProperty, {nullptr}};
        const guint id = g_dbus_connection_register_object(connection_, path.c_str(), info, &vtable, this, nullptr,
                                                           nullptr);
        if (id != 0) registrations_.push_back(id);
    }

    void emit(const std::string& path, const char* interface, const char* signal, GVariant* args) {
        g_dbus_connection_emit_signal(connection_, nullptr, path.c_str(), interface, signal, args, nullptr);
        g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    }

    // Takes the well-known name, or gives it up (the service "goes away" for its clients).
    bool own() { return nameRequest("RequestName", g_variant_new("(su)", name_.c_str(), 4u)); }
    bool release() { return nameRequest("ReleaseName", g_variant_new("(s)", name_.c_str())); }

    // Runs `task` on the service's thread and waits for it.
    void run(std::function<void()> task) { thread_.invokeAndWait(std::move(task)); }

    // The methods called so far, "path method" ("path get P", "path set P" for properties), in order.
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::size_t countCalls(const std::string& method) {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& c : calls_) n += c.ends_with(" " + method) ? 1 : 0;
        return n;
    }
    // Waits (a few seconds at most) until `method` was called `times` times in all.
    bool waitForCalls(const std::string& method, std::size_t times) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            std::size_t n = 0;
            for (const auto& c : calls_) n += c.ends_with(" " + method) ? 1 : 0;
            return n >= times;
        });
    }

private:
    bool nameRequest(const char* method, GVariant* args) {
        bool ok = false;
        thread_.invokeAndWait([&] {
            std::string why;
            GVariant* reply = sensors::detail::callSync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                        "org.freedesktop.DBus", method, args, G_VARIANT_TYPE("(u)"),
                                                        5000, nullptr, why);
            if (!reply) return;
            guint32 result = 0;
            g_variant_get(reply, "(u)", &result);
            ok = result == 1;
            g_variant_unref(reply);
        });
        return ok;
    }

    void record(const std::string& what) {
        std::lock_guard lock(mutex_);
        calls_.push_back(what);
        changed_.notify_all();
    }

    static void methodCall(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* method,
                           GVariant* args, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<StandInService*>(data);
        std::string errorName;
        GVariant* reply = self->handlers_.call ? self->handlers_.call(path, method, args, errorName) : nullptr;
        self->record(std::string(path) + " " + method);
        if (!errorName.empty()) {
            g_dbus_method_invocation_return_dbus_error(invocation, errorName.c_str(), "refused by the stand-in");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, reply);
    }

    static GVariant* getProperty(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                                 const gchar* property, GError** error, gpointer data) {
        auto* self = static_cast<StandInService*>(data);
        GVariant* value = self->handlers_.get ? self->handlers_.get(path, property) : nullptr;
        self->record(std::string(path) + " get " + property);
        if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no %s", property);
        return value;
    }

    static gboolean setProperty(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                                const gchar* property, GVariant* value, GError** error, gpointer data) {
        auto* self = static_cast<StandInService*>(data);
        const bool ok = self->handlers_.set && self->handlers_.set(path, property, value);
        if (!ok) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_PROPERTY_READ_ONLY, "cannot set %s", property);
        self->record(std::string(path) + " set " + property);
        return ok;
    }

    std::string name_;
    Handlers handlers_;
    GDBusConnection* connection_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    std::vector<guint> registrations_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    sensors::detail::GlibThread thread_;
};

// Runs the loop's posted work until `done` holds, for a few seconds at most: replies from another
// thread or process have no virtual time to wait for.
inline bool runLoopUntil(core::RunLoop& loop, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        loop.runPending();
        if (done()) return true;
        std::this_thread::yield();
    }
    return false;
}

}  // namespace test_support
