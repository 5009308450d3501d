#pragma once

#include "platform/capture/types.h"

namespace capture {

// The conversion between device white-balance gains and a colour temperature with tint. Gains are
// what the camera multiplies each channel by to make a grey lit at that temperature grey again; they
// are scaled so the smallest is 1, as devices report them. Both directions are exact inverses.
WhiteBalanceGains gainsForTemperatureAndTint(TemperatureAndTint tt);
TemperatureAndTint temperatureAndTintForGains(WhiteBalanceGains gains);

}  // namespace capture
