#pragma once

#include <string_view>

namespace camera {

// i_Device: 1 to 11 from the model identifier's family; 11 is every family not listed.
using DeviceClass = int;

// What the model identifier ("iPhone16,2": family before the comma, minor part after) gives.
struct DeviceModel {
    DeviceClass i_Device = 11;
    // Telephoto of ratio 5. The screen only ever sets its flag from this, never clears it.
    bool b_TeleLensRitu5 = false;
    bool b_iPhone15ProFlg = false;
};

DeviceClass deviceClassOfFamily(std::string_view family);
DeviceModel deviceModelFromIdentifier(std::string_view modelIdentifier);

// The 4:3 fallback format (and the photo downscale that goes with it).
constexpr bool allowsFallbackFormat(DeviceClass c) { return c >= 8; }
// Lens detection looks for dual-wide and triple cameras; a fixed lens may be opened on them.
constexpr bool detectsDualWideAndTriple(DeviceClass c) { return c >= 9; }
constexpr bool hidesStatusBar(DeviceClass c) { return c < 11; }

}  // namespace camera
