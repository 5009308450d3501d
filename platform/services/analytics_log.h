#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/clock.h"

namespace services {

// The usage-analytics recorder: a local event log, one JSON object a line,
// {"name":"User_AppDisp_Start","time":"2024-05-01T09:30:00.250Z"}. Each line is appended with one
// write to a file opened for appending, so lines of several processes never interleave.
// Safe from any thread.
class AnalyticsLog {
public:
    AnalyticsLog(std::filesystem::path file, std::shared_ptr<core::Clock> clock);

    // False when the line could not be written whole (the folder is made when missing).
    bool logEvent(std::string_view name) const;

    const std::filesystem::path& filePath() const { return file_; }

    // The line written for an event at a wall time, with its newline.
    static std::string eventLine(std::string_view name, std::chrono::system_clock::time_point time);

private:
    std::filesystem::path file_;
    std::shared_ptr<core::Clock> clock_;
};

// Wall time as UTC ISO 8601 with milliseconds: "2024-05-01T09:30:00.250Z".
std::string isoTime(std::chrono::system_clock::time_point time);

}  // namespace services
