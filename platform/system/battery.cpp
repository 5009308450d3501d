/*
 * Finds the battery charge by scanning the power-supply entries in name order and taking the first
 * whose type is Battery and whose capacity is a plain number.
 */
#include "platform/system/battery.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace sys {

namespace {

std::string firstLine(const std::filesystem::path& file) {
    // A missing or unreadable file yields an empty line.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

std::optional<int> batteryPercent(const std::filesystem::path& powerSupplyDir) {
    std::error_code ec;
    std::vector<std::filesystem::path> supplies;
    // The error code turns a missing or unreadable directory into an empty list, so the result is
    // nothing.
    for (const auto& entry : std::filesystem::directory_iterator(powerSupplyDir, ec)) supplies.push_back(entry.path());
    std::sort(supplies.begin(), supplies.end());  // BAT0 before BAT1
    for (const auto& supply : supplies) {
        if (firstLine(supply / "type") != "Battery") continue;
        const std::string capacity = firstLine(supply / "capacity");
        // At most three digits keeps `stoi` from throwing or overflowing; a supply that fails is
        // skipped and the next is tried.
        if (capacity.empty() || capacity.size() > 3 ||
            !std::all_of(capacity.begin(), capacity.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // For example, a capacity of "105" reads as 100.
        return std::clamp(std::stoi(capacity), 0, 100);
    }
    return std::nullopt;
}

}  // namespace sys
