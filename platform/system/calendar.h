#pragma once

#include <chrono>
#include <string>

namespace sys {

using Date = std::chrono::system_clock::time_point;

// The user's calendar in the local time zone ($TZ, else the system's).
class Calendar {
public:
    static Calendar current() { return {}; }

    // `hours` later. An hour is elapsed time, so across a daylight-saving change the wall clock
    // repeats or skips an hour while the dates stay an hour apart.
    Date dateByAddingHours(Date date, int hours) const;

    // The local date and time with the zone's offset then in force, to the second:
    // "2026-11-01T01:30:00-04:00".
    std::string isoText(Date date) const;
};

}  // namespace sys
