/*
 * Synthesises two short mono sound effects as 16-bit samples and writes samples to a Core Audio
 * Format file. Each generator turns a sample index into a time in seconds, shapes the sound with
 * exponential decays, ends with a short linear fade, and converts through toSample, which clamps.
 * The click's noise comes from a generator that starts from the same state on each call, so every
 * call gives the same samples. writeCaf builds the whole file in memory and writes it at once.
 */
#include "tools/artwork/sounds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

namespace artwork {
namespace {

// Clamping before scaling makes out-of-range sums saturate instead of wrapping; 0.5 becomes
// 16383.5 and rounds to 16384, and -1 gives -32767, so -32768 is never produced.
std::int16_t toSample(double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// A fixed-seed generator so that the built files are the same on every machine.
class Noise {
public:
    double next() {
        // Unsigned arithmetic wraps modulo 2^64, so the multiply and add are well defined for
        // every state.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits divided by 2^53 give a value in [0, 1), which is then mapped to [-1, 1).
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t state_ = 0x5eed;
};

// Writes the low `bytes` bytes of v, most significant first; v = 32 with 8 bytes gives seven zero
// bytes and then 0x20.
void putBE(std::vector<unsigned char>& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

}  // namespace

std::vector<std::int16_t> shutterClick() {
    // 44100 / 5 = 8820 samples, 0.2 s.
    const int n = kSampleRate / 5;
    std::vector<std::int16_t> out(n);
    Noise noise;
    double low = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Two bursts: the blade opening, then the softer close 70 ms later.
        const double first = std::exp(-t / 0.012);
        const double second = t > 0.07 ? 0.6 * std::exp(-(t - 0.07) / 0.018) : 0.0;
        const double n1 = noise.next();
        // A one-pole low-pass filter: each sample moves `low` 35% of the way toward the new noise,
        // so it changes more slowly than the raw noise.
        low += 0.35 * (n1 - low);  // a little body under the hiss
        const double body = std::sin(2 * M_PI * 180 * t) * 0.3;
        // The fade is 1 until the last 400 samples and then falls linearly, 0.5 at 200 samples
        // from the end.
        const double fade = std::min(1.0, (n - i) / 400.0);
        out[i] = toSample((0.55 * low + 0.3 * n1 + body) * (first + second) * 0.9 * fade);
    }
    return out;
}

std::vector<std::int16_t> twoToneChime() {
    // 22050 samples, 0.5 s.
    const int n = kSampleRate / 2;
    std::vector<std::int16_t> out(n);
    // Each row is {start time in seconds, frequency in Hz}.
    const double notes[2][2] = {{0.0, 880.0}, {0.18, 1318.5}};
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double v = 0;
        for (const auto& note : notes) {
            const double start = note[0];
            const double f = note[1];
            if (t < start) {
                continue;
            }
            const double u = t - start;
            // A 4 ms linear rise: at 2 ms into a note the attack is 0.5.
            const double attack = std::min(1.0, u / 0.004);
            // The second sine (4πf) is the octave at a quarter of the level, so one note peaks at
            // no more than 1.25.
            v += attack * std::exp(-u / 0.12) * (std::sin(2 * M_PI * f * u) + 0.25 * std::sin(4 * M_PI * f * u));
        }
        const double fade = std::min(1.0, (n - i) / 600.0);
        // Two notes reach at most 2.5, and 0.4 × 2.5 = 1.0, so the sum stays within toSample's
        // range.
        out[i] = toSample(v * 0.4 * fade);
    }
    return out;
}

bool writeCaf(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int sampleRate) {
    std::vector<unsigned char> out;
    out.insert(out.end(), {'c', 'a', 'f', 'f'});
    putBE(out, 1, 2);  // file version
    putBE(out, 0, 2);  // file flags
    out.insert(out.end(), {'d', 'e', 's', 'c'});
    // The desc chunk is 32 bytes: an 8-byte rate, a 4-byte format id and five 4-byte fields.
    putBE(out, 32, 8);
    // The sample rate goes out as the bit pattern of an IEEE double, big-endian like the other
    // header fields.
    putBE(out, std::bit_cast<std::uint64_t>(static_cast<double>(sampleRate)), 8);
    out.insert(out.end(), {'l', 'p', 'c', 'm'});
    putBE(out, 2, 4);  // little-endian integer samples
    putBE(out, 2, 4);  // bytes per packet
    putBE(out, 1, 4);  // frames per packet
    putBE(out, 1, 4);  // channels
    putBE(out, 16, 4);  // bits per channel
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    // The data size counts the 4-byte edit count plus 2 bytes per sample; 8820 samples give 17644.
    putBE(out, 4 + samples.size() * 2, 8);
    putBE(out, 0, 4);  // edit count
    for (std::int16_t s : samples) {
        // The unsigned cast keeps the two's-complement bits, so the low and high bytes below form
        // the little-endian sample that the format fields declare.
        const auto u = static_cast<std::uint16_t>(s);
        out.push_back(static_cast<unsigned char>(u & 0xff));
        out.push_back(static_cast<unsigned char>(u >> 8));
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // The stream's state after the write reports a failure to open or to write.
    return static_cast<bool>(f);
}

}  // namespace artwork
