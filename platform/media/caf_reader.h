#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace media {

// Interleaved signed 16-bit samples in native byte order.
struct PcmSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Reads a Core Audio Format file holding 16-bit linear PCM (either byte order). Anything else (another
// codec, float or 8/24/32-bit samples, a truncated or malformed file) gives nothing, with the reason
// in `error` when given.
std::optional<PcmSound> parseCaf(const std::uint8_t* bytes, std::size_t size, std::string* error = nullptr);
std::optional<PcmSound> loadCaf(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace media
