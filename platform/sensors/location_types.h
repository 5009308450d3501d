#pragma once

#include <chrono>
#include <string>

namespace sensors {

// Permission to use location, as the platform reports it. The numbers are the ones the
// application's rules compare against (3 and 4 mean allowed).
enum class AuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

bool isAuthorized(AuthorizationStatus status);

// One position fix.
struct Location {
    double latitude = 0.0;            // degrees, north positive
    double longitude = 0.0;           // degrees, east positive
    double altitude = 0.0;            // metres
    double horizontalAccuracy = 0.0;  // metres (radius of uncertainty)
    std::chrono::system_clock::time_point timestamp;  // when the fix was taken (the clock's wall time)
};

// A place without the time it was taken: what a fix source holds.
struct Position {
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double horizontalAccuracy = 5.0;
};

// Great-circle distance in metres between two fixes (altitude is not counted).
double distanceMetres(double lat1, double lon1, double lat2, double lon2);

enum class LocationErrorCode : int {
    LocationUnknown = 0,  // no fix can be had right now; updates go on
    Denied = 1,           // location use is not allowed
};

struct LocationError {
    LocationErrorCode code = LocationErrorCode::LocationUnknown;
    std::string message;
};

// The best accuracy a provider can give, and "deliver every fix" for the distance filter.
inline constexpr double kLocationAccuracyBest = -1.0;
inline constexpr double kDistanceFilterNone = -1.0;

}  // namespace sensors
