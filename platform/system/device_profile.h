#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/geometry.h"

namespace sys {

enum class Idiom { Phone, Pad };

// What the application knows of the device it runs on; loaded from resources/devices/<name>.json.
struct DeviceProfile {
    std::string name;
    core::Size screenSize;        // points, portrait
    double scale = 1;             // pixels per point
    Idiom idiom = Idiom::Phone;
    std::string modelIdentifier;  // e.g. "iPhone12,3"
    std::string systemVersion;    // e.g. "17.5"
    bool forceTouch = false;
    std::string cameraCatalogue;  // which camera set the synthetic camera offers
};

inline constexpr const char* kDefaultDeviceProfile = "notched-phone";

// A profile name is letters, digits, '-' and '_' only (it becomes a file name).
bool isValidProfileName(std::string_view name);
// Parses a profile file's text; nothing when a field is missing or of the wrong kind.
std::optional<DeviceProfile> parseDeviceProfile(std::string_view json);
// Loads <resources>/devices/<name>.json.
std::optional<DeviceProfile> loadDeviceProfile(std::string_view name, const std::filesystem::path& resources);

// -1, 0 or 1 as dotted version a is below, equal to or above b ("17.3" < "17.10", "17" == "17.0").
int compareVersions(std::string_view a, std::string_view b);

// The process-wide device; the default profile (or a built-in notched phone when the resource
// cannot be read) until one is installed.
DeviceProfile currentDevice();
void setCurrentDevice(DeviceProfile profile);

class DeviceScope {
public:
    explicit DeviceScope(DeviceProfile profile);
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

private:
    std::optional<DeviceProfile> previous_;
};

}  // namespace sys
