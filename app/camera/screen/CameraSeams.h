#pragma once

#include <string>

namespace camera {

// What the camera screen asks of the location service. The location helper's Gps answers these;
// until it is wired, the screen runs without one (every call is checked for null).
class LocationService {
public:
    virtual ~LocationService() = default;
    virtual void outMsdLocationReqest() = 0;
    virtual void outMsdLocationStart() = 0;
    virtual void outMsdLocationStop() = 0;
    // The latest fix: usable only while GpsIdo() is not empty. A service without fixes keeps the
    // defaults (no fix).
    virtual std::string GpsIdo() const { return {}; }
    virtual float GpsLocationIdo() const { return 0.0f; }
    virtual float GpsLocationKeido() const { return 0.0f; }
    virtual float GpsLocationKoudo() const { return 0.0f; }
};

// What the alerts' Settings button opens: the system's settings page for this application.
inline constexpr const char* kOpenSettingsURL = "app-settings:tarvocamerahd";

// One home-screen quick action as the screen sets it.
struct ShortcutItem {
    std::string type;       // "ITEM_3"
    std::string title;      // already localised
    std::string iconName;   // template image name
};

}  // namespace camera
