#pragma once

#include <optional>

#include "platform/capture/device.h"

namespace camera {

// Gains a device can take: all three finite and above 0.
bool usableWhiteBalanceGains(const capture::WhiteBalanceGains& gains);

// The device gains that hold the white balance at `kelvin` with the tint of `lastGains` (no tint
// when those are unusable), clamped into [1, the device's maximum] so that the device is never
// asked for gains it refuses. Nothing for a temperature that is not finite and above 0.
std::optional<capture::WhiteBalanceGains> manualWhiteBalanceGains(const capture::Device& device,
                                                                  const capture::WhiteBalanceGains& lastGains,
                                                                  float kelvin);

}  // namespace camera
