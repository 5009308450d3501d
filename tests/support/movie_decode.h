#pragma once

// Decodes a movie frame by frame with the ffmpeg program, as a player would.

#include <string>

#include "tests/support/run_program.h"

namespace test_support {

// What ffmpeg reports while decoding every frame of the movie: empty for a movie that plays
// cleanly to its end.
inline std::string movieDecodeErrors(const std::string& path) {
    const RunResult r = runProgramCapture({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"},
                                          ErrorOutput::Captured);
    if (r.exitCode != 0) return "ffmpeg ended with " + std::to_string(r.exitCode) + ": " + r.out;
    return r.out;
}

}  // namespace test_support
