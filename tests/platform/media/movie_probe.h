#pragma once

// Reads a movie back with the ffprobe program, started with an argument vector.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "tests/support/run_program.h"

namespace movie_test {

// The tests' movies run at 30 frames a second.
inline constexpr core::Nanos kFramePeriod = 1'000'000'000 / 30;

// ffprobe's JSON description of the file's streams and format; null when ffprobe fails.
inline nlohmann::json probe(const std::string& path) {
    const auto r = test_support::runProgramCapture(
        {"ffprobe", "-v", "quiet", "-print_format", "json", "-show_streams", "-show_format", path});
    if (r.exitCode != 0) return nullptr;
    return nlohmann::json::parse(r.out, nullptr, false);
}

// The first stream of a kind ("video", "audio"); null when there is none.
inline nlohmann::json stream(const nlohmann::json& info, const std::string& kind) {
    if (!info.contains("streams")) return nullptr;
    for (const auto& s : info["streams"])
        if (s.value("codec_type", "") == kind) return s;
    return nullptr;
}

inline double seconds(const nlohmann::json& j, const char* key) {
    return j.contains(key) ? std::stod(j[key].get<std::string>()) : -1.0;
}

}  // namespace movie_test
