#include "platform/capture/white_balance.h"

#include <algorithm>
#include <cmath>

namespace capture {

namespace {
// Daylight reference and how strongly red and blue gains move per e-fold of temperature; chosen so
// 2000 K to 8000 K stays within gains of 1 to 4.
constexpr double kReferenceKelvin = 5000.0;
constexpr double kRedSlope = 0.6;
constexpr double kBlueSlope = 0.6;
// Log green gain per unit of tint.
constexpr double kTintScale = 0.005;
}  // namespace

WhiteBalanceGains gainsForTemperatureAndTint(TemperatureAndTint tt) {
    if (!(tt.temperature > 0)) return {};
    const double u = std::log(tt.temperature / kReferenceKelvin);
    // Hotter light is bluer: the red channel needs more gain, the blue less. Magenta light (positive
    // tint) starves green.
    const double logGreen = tt.tint * kTintScale;
    const double logRed = kRedSlope * u;
    const double logBlue = -kBlueSlope * u;
    const double lowest = std::min({logRed, logGreen, logBlue});
    return {static_cast<float>(std::exp(logRed - lowest)), static_cast<float>(std::exp(logGreen - lowest)),
            static_cast<float>(std::exp(logBlue - lowest))};
}

TemperatureAndTint temperatureAndTintForGains(WhiteBalanceGains g) {
    if (!(g.redGain > 0 && g.greenGain > 0 && g.blueGain > 0)) return {};
    const double r = std::log(static_cast<double>(g.redGain));
    const double gr = std::log(static_cast<double>(g.greenGain));
    const double b = std::log(static_cast<double>(g.blueGain));
    // Only ratios carry meaning: red - blue gives the temperature, green against the red/blue mean
    // (which the temperature moves symmetrically) gives the tint.
    const double u = (r - b) / (kRedSlope + kBlueSlope);
    const double tint = (gr - (r + b) / 2 + (kRedSlope - kBlueSlope) * u / 2) / kTintScale;
    return {static_cast<float>(kReferenceKelvin * std::exp(u)), static_cast<float>(tint)};
}

}  // namespace capture
