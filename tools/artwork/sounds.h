#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace artwork {

inline constexpr int kSampleRate = 44100;

// Mono 16-bit samples.
std::vector<std::int16_t> shutterClick();  // a short two-stage mechanical click, about 0.2 s
std::vector<std::int16_t> twoToneChime();  // a rising two-note chime, about 0.5 s

// Core Audio Format file holding linear PCM, 16-bit little-endian, mono. False when not written.
bool writeCaf(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace artwork
