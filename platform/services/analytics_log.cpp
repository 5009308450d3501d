/*
 * Formats an event as one JSON line stamped with the clock's wall time, appends it to the log
 * file, and reports whether the whole line was written.
 */
#include "platform/services/analytics_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

namespace services {

AnalyticsLog::AnalyticsLog(std::filesystem::path file, std::shared_ptr<core::Clock> clock)
    : file_(std::move(file)), clock_(std::move(clock)) {}

std::string isoTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Floors toward negative infinity so millis stays within 0..999. For example, ms = -1 gives
    // seconds = -1 and millis = 999, that is 23:59:59.999 before the epoch.
    const long long seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const int millis = static_cast<int>(ms - seconds * 1000);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::string AnalyticsLog::eventLine(std::string_view name, std::chrono::system_clock::time_point time) {
    nlohmann::ordered_json line;
    line["name"] = std::string(name);
    line["time"] = isoTime(time);
    // Invalid UTF-8 in a name is replaced rather than refused: the event still counts.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool AnalyticsLog::logEvent(std::string_view name) const {
    const std::string line = eventLine(name, clock_->wallNow());
    std::error_code ec;
    // Errors are ignored here; a folder that cannot be made shows up as open failing.
    std::filesystem::create_directories(file_.parent_path(), ec);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ssize_t written;
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    // A failed close also makes the result false.
    const bool closed = ::close(fd) == 0;
    return closed && written == static_cast<ssize_t>(line.size());
}

}  // namespace services
