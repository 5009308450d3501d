/*
 * Formats dates as local ISO 8601 text with the zone offset in force at that moment.
 */
#include "platform/system/calendar.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace sys {

Date Calendar::dateByAddingHours(Date date, int hours) const { return date + std::chrono::hours(hours); }

std::string Calendar::isoText(Date date) const {
    // Flooring drops the fraction of a second, also for dates before 1970.
    const time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) return {};
    // `tm_gmtoff` is in seconds east of UTC: -14400 gives -240 minutes and the text "-04:00".
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long absolute = std::labs(offsetMinutes);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return text;
}

}  // namespace sys
