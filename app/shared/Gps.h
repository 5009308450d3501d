#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/sensors/location_manager.h"
#include "platform/sensors/location_system.h"

// The camera screen's location service: one location manager, started while location use is
// allowed, keeping the latest fresh fix for the photo and movie savers. A fix is usable only while
// GpsIdo() is not empty; the numbers are not cleared and must not be read otherwise.
// Main loop only.
class Gps {
public:
    // A fix older than this when it arrives is not taken.
    static constexpr double kFreshSeconds = 5.0;
    static constexpr double kDistanceFilterMetres = 1.0;

    explicit Gps(const sensors::LocationSystem& system);
    Gps(const Gps&) = delete;
    Gps& operator=(const Gps&) = delete;

    void outMsdLocationReqest();
    void outMsdLocationStart();
    void outMsdLocationStop();

    const std::string& GpsIdo() const { return GpsIdo_; }
    float GpsLocationIdo() const { return GpsLocationIdo_; }
    float GpsLocationKeido() const { return GpsLocationKeido_; }
    float GpsLocationKoudo() const { return GpsLocationKoudo_; }
    std::chrono::system_clock::time_point GpsTimestamp() const { return GpsTimestamp_; }

    bool b_LocationEnableFlg() const { return b_LocationEnableFlg_; }
    bool b_LocationStartFlg() const { return b_LocationStartFlg_; }

    // The manager's reports (also callable directly, as the manager would). A batch answers
    // whether its fix was taken.
    void locationManagerDidChangeAuthorization();
    bool locationManagerDidUpdateLocations(const std::vector<sensors::Location>& locations);
    void locationManagerDidFailWithError(const sensors::LocationError& error);

    // The latitude as the saved text shows it: single precision, up to 7 significant digits.
    static std::string latitudeText(float latitude);

private:
    const sensors::LocationSystem& system_;
    sensors::LocationManager clmanager;
    bool b_LocationEnableFlg_ = false;
    bool b_LocationStartFlg_ = false;
    float GpsLocationIdo_ = 0.0f;
    float GpsLocationKeido_ = 0.0f;
    float GpsLocationKoudo_ = 0.0f;
    std::chrono::system_clock::time_point GpsTimestamp_{};
    std::string GpsIdo_;
};
