/*
 * Connects the location manager's delegate callbacks to Gps's handlers and runs a small state
 * machine. An authorization change sets the enable flag and starts updates; start and stop are
 * guarded by the start flag, so repeated calls do nothing. Each batch gives only its last fix, and
 * only if it is fresh. GpsIdo_ marks whether a fix is valid: it is filled when a fix is taken and
 * cleared on start, on lost permission and on any error.
 */
#include "app/shared/Gps.h"

#include <cstdio>

Gps::Gps(const sensors::LocationSystem& system) : system_(system), clmanager(system) {
    sensors::LocationDelegate delegate;
    delegate.didChangeAuthorization = [this] { locationManagerDidChangeAuthorization(); };
    // The callbacks capture this; Gps cannot be copied, so the pointer always refers to the object
    // that set them.
    delegate.didUpdateLocations = [this](const std::vector<sensors::Location>& l) {
        return locationManagerDidUpdateLocations(l);
    };
    delegate.didFailWithError = [this](const sensors::LocationError& e) { locationManagerDidFailWithError(e); };
    clmanager.setDelegate(std::move(delegate));
}

void Gps::outMsdLocationReqest() { clmanager.requestWhenInUseAuthorization(); }

void Gps::outMsdLocationStart() {
    // Starts only when use is allowed and updates are not already running.
    if (!b_LocationEnableFlg_ || b_LocationStartFlg_) return;
    b_LocationStartFlg_ = true;
    clmanager.startUpdatingLocation();
    // Clearing the text on start makes any earlier fix unusable until a new one arrives.
    GpsIdo_.clear();
}

void Gps::outMsdLocationStop() {
    if (!b_LocationStartFlg_) return;
    b_LocationStartFlg_ = false;
    clmanager.stopUpdatingLocation();
}

void Gps::locationManagerDidChangeAuthorization() {
    if (sensors::isAuthorized(clmanager.authorizationStatus())) {
        b_LocationEnableFlg_ = true;
        // Accuracy and the 1-metre filter are set again each time permission is granted, before
        // updates start.
        clmanager.setDesiredAccuracy(sensors::kLocationAccuracyBest);
        clmanager.setDistanceFilter(kDistanceFilterMetres);
        outMsdLocationStart();
        return;
    }
    b_LocationEnableFlg_ = false;
    outMsdLocationStop();
    // Without permission no photo may carry a place, however recent the fix.
    GpsIdo_.clear();
}

bool Gps::locationManagerDidUpdateLocations(const std::vector<sensors::Location>& locations) {
    if (!b_LocationEnableFlg_ || !b_LocationStartFlg_ || locations.empty()) return false;
    // The last entry of the batch is taken as the latest.
    const sensors::Location& fix = locations.back();
    // Age is measured against the wall clock: a fix 6 s old gives 6 > 5 and is dropped. A
    // timestamp in the future gives a negative age and is taken.
    const std::chrono::duration<double> age = system_.loop().clock().wallNow() - fix.timestamp;
    if (age.count() > kFreshSeconds) return false;
    // Stored as float, so values keep only about 7 significant digits.
    GpsLocationIdo_ = static_cast<float>(fix.latitude);
    GpsLocationKeido_ = static_cast<float>(fix.longitude);
    GpsLocationKoudo_ = static_cast<float>(fix.altitude);
    GpsTimestamp_ = fix.timestamp;
    GpsIdo_ = latitudeText(GpsLocationIdo_);
    return true;
}

void Gps::locationManagerDidFailWithError(const sensors::LocationError& /*error*/) { GpsIdo_.clear(); }

std::string Gps::latitudeText(float latitude) {
    char text[32];
    // For example, 35.6812362 stored as a float prints as "35.68124"; 32 bytes hold any %.7g
    // output.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(latitude));
    return text;
}
