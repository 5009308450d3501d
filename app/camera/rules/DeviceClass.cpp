/*
 * Turns a model identifier into the device class and lens flags the camera rules use. The
 * identifier is split at the first comma. The family is matched exactly against the table, then by
 * an iPod prefix, and anything else is class 11. The iPhone16 family is not listed, so it is class
 * 11, and its minor part sets the two flags.
 */
#include "app/camera/rules/DeviceClass.h"

#include <utility>

namespace camera {

namespace {

// Families compared exactly; they win over the "iPod" prefix rule.
constexpr std::pair<std::string_view, DeviceClass> kFamilies[] = {
    {"iPhone4", 1},  {"iPod5", 1},    {"iPhone5", 2},  {"iPhone6", 3},  {"iPhone7", 4},
    {"iPhone8", 5},  {"iPhone9", 6},  {"iPad4", 6},    {"iPad5", 6},    {"iPad6", 6},
    {"iPad7", 6},    {"iPad11", 6},   {"iPhone10", 7}, {"iPhone11", 8}, {"iPhone12", 9},
    {"iPhone13", 9}, {"iPhone14", 9}, {"iPad8", 9},    {"iPad12", 9},   {"iPad13", 9},
    {"iPad14", 9},   {"iPhone15", 10}, {"iPad15", 10},
};

}  // namespace

DeviceClass deviceClassOfFamily(std::string_view family) {
    for (const auto& [name, cls] : kFamilies) {
        if (name == family) return cls;
    }
    // Exact entries come first, so iPod5 stays class 1 while any other iPod family gets 6.
    if (family.starts_with("iPod")) return 6;
    return 11;
}

DeviceModel deviceModelFromIdentifier(std::string_view modelIdentifier) {
    const auto comma = modelIdentifier.find(',');
    // Without a comma, find gives npos, so the whole string is the family and the minor part is
    // empty.
    const std::string_view family = modelIdentifier.substr(0, comma);
    const std::string_view minor =
        comma == std::string_view::npos ? std::string_view{} : modelIdentifier.substr(comma + 1);

    DeviceModel model;
    model.i_Device = deviceClassOfFamily(family);
    const bool iPhone16 = family.starts_with("iPhone16");
    model.b_TeleLensRitu5 = iPhone16 && minor.starts_with('2');
    model.b_iPhone15ProFlg = iPhone16 && (minor.starts_with('1') || minor.starts_with('2'));
    return model;
}

}  // namespace camera
