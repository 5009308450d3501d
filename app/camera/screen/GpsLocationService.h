/*
 * Adapts the shared Gps to the screen's LocationService seam. Each override forwards straight to
 * the Gps the service holds by value, and gps() hands out that same object for calls beyond the
 * interface.
 */
#pragma once

#include "app/camera/screen/CameraSeams.h"
#include "app/shared/Gps.h"

namespace camera {

// The screen's location service on the shared Gps.
class GpsLocationService final : public LocationService {
public:
    // The Gps is built from the given location system when the service is made.
    explicit GpsLocationService(const sensors::LocationSystem& system) : gps_(system) {}

    void outMsdLocationReqest() override { gps_.outMsdLocationReqest(); }
    void outMsdLocationStart() override { gps_.outMsdLocationStart(); }
    void outMsdLocationStop() override { gps_.outMsdLocationStop(); }
    std::string GpsIdo() const override { return gps_.GpsIdo(); }
    float GpsLocationIdo() const override { return gps_.GpsLocationIdo(); }
    float GpsLocationKeido() const override { return gps_.GpsLocationKeido(); }
    float GpsLocationKoudo() const override { return gps_.GpsLocationKoudo(); }

    Gps& gps() { return gps_; }

private:
    Gps gps_;
};

}  // namespace camera
