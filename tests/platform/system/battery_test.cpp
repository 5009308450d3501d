/*
 * Checks that sys::batteryPercent looks through a folder of power-supply entries and returns the
 * capacity of a battery whose capacity file parses. It returns nothing when the folder is empty,
 * missing, or holds no readable battery.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/battery.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes one entry as the code under test reads it: a type file, plus a capacity file only when
// capacity is non-empty. Each value ends in a newline, so the parser must cope with it.
void supply(const std::filesystem::path& root, const std::string& name, const std::string& type,
            const std::string& capacity) {
    std::filesystem::create_directories(root / name);
    std::ofstream(root / name / "type") << type << "\n";
    if (!capacity.empty()) std::ofstream(root / name / "capacity") << capacity << "\n";
}

TEST(BatteryTest, FirstBatteryWithAReadableCapacity) {
    TempDir dir;
    EXPECT_FALSE(sys::batteryPercent(dir.path()));
    EXPECT_FALSE(sys::batteryPercent(dir.path() / "missing"));
    supply(dir.path(), "AC", "Mains", "");
    supply(dir.path(), "BAT0", "Battery", "garbage");
    // Mains power is no battery and "garbage" is no number, so neither entry gives a percent.
    EXPECT_FALSE(sys::batteryPercent(dir.path()));
    supply(dir.path(), "BAT1", "Battery", "57");
    EXPECT_EQ(sys::batteryPercent(dir.path()), 57);
    // Rewriting BAT0 with 100 makes it win over BAT1 at 57, so which entry is chosen does not
    // depend on the order in which the entries were made.
    supply(dir.path(), "BAT0", "Battery", "100");
    EXPECT_EQ(sys::batteryPercent(dir.path()), 100);
}

}  // namespace
