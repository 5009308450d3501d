/*
 * Provides the frame-rate queries on a Format and the fixed ordering every device uses for its
 * format list.
 */
#include "platform/capture/format.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace capture {

double Format::maxFrameRate() const {
    return videoSupportedFrameRateRanges.empty() ? 0.0 : videoSupportedFrameRateRanges.front().maxFrameRate;
}

bool Format::supportsFrameDuration(FrameDuration d) const {
    if (!d.isValid()) return false;
    // The rate is timescale over value, so {1000,29970} gives 29.97.
    const double rate = static_cast<double>(d.timescale) / static_cast<double>(d.value);
    // Rates such as 1/29.97 are given as rationals; allow for their rounding only.
    constexpr double kSlack = 1e-6;
    // Any one range is enough. The slack is relative, so a maximum of 30 also accepts 30.00003.
    for (const auto& r : videoSupportedFrameRateRanges)
        if (rate >= r.minFrameRate * (1 - kSlack) && rate <= r.maxFrameRate * (1 + kSlack)) return true;
    return false;
}

FrameDuration Format::durationForRate(double rate) {
    if (!(rate > 0)) return {};
    const double whole = std::round(rate);
    // 30 gives {1,30}; 29.97 is not whole, so it gives {1000,29970}.
    if (std::fabs(whole - rate) < 1e-9) return {1, static_cast<std::int32_t>(whole)};
    return {1000, static_cast<std::int32_t>(std::lround(rate * 1000))};
}

namespace {
int subtypeRank(FourCC code) {
    if (code == pixel::k420VideoRange) return 0;
    if (code == pixel::k420FullRange) return 1;
    return 2;
}
}  // namespace

void sortFormats(std::vector<Format>& formats) {
    // The raw subtype code is the last key, so only fully equal keys keep their discovery order
    // through the stable sort.
    std::stable_sort(formats.begin(), formats.end(), [](const Format& a, const Format& b) {
        return std::make_tuple(a.width, a.height, a.maxFrameRate(), subtypeRank(a.mediaSubType), a.mediaSubType) <
               std::make_tuple(b.width, b.height, b.maxFrameRate(), subtypeRank(b.mediaSubType), b.mediaSubType);
    });
}

}  // namespace capture
