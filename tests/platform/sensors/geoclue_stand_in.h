/*
 * Runs the GeoClue2 Manager, Client and Location objects on a StandInService. The constructor
 * exports the manager and the one client, and publish exports a new Location object for each fix.
 * Writes to client properties are stored in desktopId_, accuracyLevel_ and distanceThreshold_, and
 * Start and Stop set started_. send emits LocationUpdated with the previous and new object paths
 * and then records the new path in sent_. current_ and sent_ hold object paths rather than fixes,
 * so the threshold check looks the last sent fix up again in fixes_ by its path.
 */
#pragma once

// The machine's location service as a test wants it, on a private bus: it hands out one client,
// keeps what the client was set to, and publishes the fixes the test gives it. Like the real
// service it sends the client its current fix when the client starts, and holds back a fix
// closer than the client's distance threshold to the last one it sent.

#include <gio/gio.h>

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include "platform/sensors/geoclue_provider.h"
#include "platform/sensors/location_types.h"
#include "tests/platform/sensors/stand_in_service.h"

namespace test_support {

class GeoClueStandIn {
public:
    // Three interfaces. Location is read-only, and its Timestamp is a pair of two unsigned 64-bit
    // values.
    static constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.freedesktop.GeoClue2.Manager">
    <method name="GetClient"><arg name="client" type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Client">
    <method name="Start"/>
    <method name="Stop"/>
    <property name="DesktopId" type="s" access="readwrite"/>
    <property name="RequestedAccuracyLevel" type="u" access="readwrite"/>
    <property name="DistanceThreshold" type="u" access="readwrite"/>
    <signal name="LocationUpdated"><arg name="old" type="o"/><arg name="new" type="o"/></signal>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Location">
    <property name="Latitude" type="d" access="read"/>
    <property name="Longitude" type="d" access="read"/>
    <property name="Accuracy" type="d" access="read"/>
    <property name="Altitude" type="d" access="read"/>
    <property name="Timestamp" type="(tt)" access="read"/>
  </interface>
</node>)xml";

    // GetClient always returns this one path, so every caller shares one client and the settings
    // written to it.
    static constexpr const char* kClientPath = "/org/freedesktop/GeoClue2/Client/1";

    struct Fix {
        double latitude, longitude, accuracy, altitude;
        // Reported as the first member of Timestamp. The second member is always the same
        // constant.
        guint64 seconds;
    };

    // handlers() is called before service_ is built, and its lambdas capture this. All the state
    // they touch is declared before service_, so it is already constructed when service_ is.
    explicit GeoClueStandIn(const std::string& address)
        : service_(address, sensors::GeoClueProvider::kServiceName, kIntrospection, handlers()) {
        service_.run([&] {
            service_.exportObject("/org/freedesktop/GeoClue2/Manager", "org.freedesktop.GeoClue2.Manager");
            service_.exportObject(kClientPath, "org.freedesktop.GeoClue2.Client");
        });
    }

    // Lets a test own or release the bus name and count the calls the code under test makes.
    StandInService& service() { return service_; }

    // The service learns of a new fix; the client hears of it unless it is within its threshold.
    void publish(const Fix& fix) {
        service_.run([&] {
            // The number comes from the count of fixes, starting at Location/1. No entry is ever
            // erased, so each publish gets a fresh path.
            const std::string path = "/org/freedesktop/GeoClue2/Location/" + std::to_string(fixes_.size() + 1);
            fixes_[path] = fix;
            service_.exportObject(path, "org.freedesktop.GeoClue2.Location");
            // current_ moves on even when nothing is emitted, so a later Start sends the newest
            // fix.
            current_ = path;
            if (started_ && !belowThreshold(fix)) send(path);
        });
    }

    unsigned accuracyLevel() const { return accuracyLevel_.load(); }
    unsigned distanceThreshold() const { return distanceThreshold_.load(); }
    // desktopId_ is a plain string, so it is read through run, unlike the two atomic settings.
    std::string desktopId() {
        std::string id;
        service_.run([&] { id = desktopId_; });
        return id;
    }
    // Set by a test to make GetClient fail with AccessDenied. It is atomic because the test writes
    // it while the handler reads it.
    std::atomic<bool> refuseClients{false};

private:
    // Each runs on the service's thread.
    bool belowThreshold(const Fix& fix) const {
        // With nothing sent since Start, or a threshold of 0, no fix is held back.
        if (sent_.empty() || distanceThreshold_ == 0) return false;
        const Fix& last = fixes_.at(sent_);
        // The comparison is strict, so a fix exactly at the threshold goes out. With a threshold
        // of 10, fixes at 6 m and 12 m from the last sent one are held and sent respectively. A
        // held fix never becomes the reference, because sent_ is left unchanged.
        return sensors::distanceMetres(last.latitude, last.longitude, fix.latitude, fix.longitude) <
               static_cast<double>(distanceThreshold_.load());
    }

    void send(const std::string& path) {
        // When nothing has been sent since Start, the old argument is the root path "/".
        service_.emit(kClientPath, "org.freedesktop.GeoClue2.Client", "LocationUpdated",
                      g_variant_new("(oo)", sent_.empty() ? "/" : sent_.c_str(), path.c_str()));
        sent_ = path;
    }

    StandInService::Handlers handlers() {
        StandInService::Handlers h;
        // A non-null errorName makes the call fail. Start, Stop and unknown methods reply with no
        // value.
        h.call = [this](const std::string&, const std::string& method, GVariant*, std::string& errorName) -> GVariant* {
            if (method == "GetClient") {
                if (refuseClients) {
                    errorName = "org.freedesktop.DBus.Error.AccessDenied";
                    return nullptr;
                }
                return g_variant_new("(o)", kClientPath);
            }
            if (method == "Start") {
                started_ = true;
                // Clearing sent_ makes each Start resend the current fix and restarts the
                // threshold measurement from it.
                sent_.clear();
                if (!current_.empty()) send(current_);
            }
            // Stop leaves sent_ as it is. Only Start clears it.
            if (method == "Stop") started_ = false;
            return nullptr;
        };
        h.get = [this](const std::string& path, const std::string& property) -> GVariant* {
            const auto it = fixes_.find(path);
            // Only Location paths are keys in fixes_, so reads on the manager or client get no
            // value.
            if (it == fixes_.end()) return nullptr;
            const Fix& f = it->second;
            if (property == "Latitude") return g_variant_new_double(f.latitude);
            if (property == "Longitude") return g_variant_new_double(f.longitude);
            if (property == "Accuracy") return g_variant_new_double(f.accuracy);
            if (property == "Altitude") return g_variant_new_double(f.altitude);
            if (property == "Timestamp") return g_variant_new("(tt)", f.seconds, guint64{250000});
            return nullptr;
        };
        h.set = [this](const std::string&, const std::string& property, GVariant* value) {
            if (property == "DesktopId") desktopId_ = g_variant_get_string(value, nullptr);
            if (property == "RequestedAccuracyLevel") accuracyLevel_ = g_variant_get_uint32(value);
            if (property == "DistanceThreshold") distanceThreshold_ = g_variant_get_uint32(value);
            // Always accepts, including writes to properties it does not store.
            return true;
        };
        return h;
    }

    std::map<std::string, Fix> fixes_;
    std::string current_;  // the service's latest fix
    std::string sent_;     // the last one the client heard of since it started
    bool started_ = false;
    std::string desktopId_;
    std::atomic<unsigned> accuracyLevel_{0};
    std::atomic<unsigned> distanceThreshold_{0};
    StandInService service_;
};

}  // namespace test_support
