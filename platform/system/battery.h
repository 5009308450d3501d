#pragma once

#include <filesystem>
#include <optional>

namespace sys {

// The charge of the machine's battery in percent, read from the kernel's power-supply class
// (the first supply of type "Battery" with a capacity); nothing on a machine without one.
std::optional<int> batteryPercent(const std::filesystem::path& powerSupplyDir = "/sys/class/power_supply");

}  // namespace sys
