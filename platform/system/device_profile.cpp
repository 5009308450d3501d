/*
 * Describes the simulated device: profiles are parsed from JSON, loaded by name from the devices
 * folder of the resources, and compared by system version. One process-wide profile sits behind a
 * mutex. It is loaded lazily from the default profile, with a built-in profile when that file
 * fails. `setCurrentDevice` replaces it, and `DeviceScope` replaces it for its lifetime and puts
 * the earlier one back.
 */
#include "platform/system/device_profile.h"

#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/system/resource_dir.h"

namespace sys {
namespace {

// Digits build a part, a dot ends one, and any other character stops the scan: "17.5b2" gives [17,
// 5], "1." gives [1, 0], "." gives [0, 0] and "" gives no parts.
std::vector<long> versionParts(std::string_view v) {
    std::vector<long> parts;
    long current = 0;
    bool any = false;
    for (char c : v) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            current = current * 10 + (c - '0');
            any = true;
        } else if (c == '.') {
            parts.push_back(current);
            current = 0;
        } else {
            break;
        }
    }
    if (any || !parts.empty()) parts.push_back(current);
    return parts;
}

// This is used when the default profile file is missing or does not parse.
DeviceProfile builtInProfile() {
    DeviceProfile p;
    p.name = kDefaultDeviceProfile;
    p.screenSize = {375, 812};
    p.scale = 3;
    p.idiom = Idiom::Phone;
    p.modelIdentifier = "iPhone12,3";
    p.systemVersion = "17.5";
    p.forceTouch = false;
    p.cameraCatalogue = "triple";
    return p;
}

// A function-local static is made on first use, whatever order statics are initialised in.
std::mutex& deviceMutex() {
    static std::mutex m;
    return m;
}

std::optional<DeviceProfile>& installedDevice() {
    static std::optional<DeviceProfile> d;
    return d;
}

}  // namespace

bool isValidProfileName(std::string_view name) {
    // Only letters, digits, '-' and '_' are allowed, so a name can hold no '/' or '.' and cannot
    // reach outside the devices folder.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    }
    return true;
}

std::optional<DeviceProfile> parseDeviceProfile(std::string_view text) {
    // Parsing without exceptions turns bad text into a discarded value instead of a throw.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    // A key whose value is not a string counts as missing.
    auto str = [&](const char* key) -> const nlohmann::json* {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &*it : nullptr;
    };
    const auto screen = j.find("screen");
    if (screen == j.end() || !screen->is_object()) return std::nullopt;
    const auto w = screen->find("width"), h = screen->find("height");
    if (w == screen->end() || h == screen->end() || !w->is_number() || !h->is_number()) return std::nullopt;
    const auto* name = str("name");
    const auto* idiom = str("idiom");
    const auto* model = str("model");
    const auto* version = str("systemVersion");
    const auto* cameras = str("cameras");
    if (!name || !idiom || !model || !version || !cameras) return std::nullopt;

    DeviceProfile p;
    p.name = name->get<std::string>();
    p.screenSize = {w->get<double>(), h->get<double>()};
    if (p.screenSize.isEmpty()) return std::nullopt;
    // Scale and forceTouch are optional and keep a default DeviceProfile's values when absent;
    // present with a wrong type or a scale of zero or less, they reject the whole profile.
    if (const auto s = j.find("scale"); s != j.end()) {
        if (!s->is_number() || s->get<double>() <= 0) return std::nullopt;
        p.scale = s->get<double>();
    }
    const auto idiomText = idiom->get<std::string>();
    // Only "phone" and "pad" are accepted.
    if (idiomText == "phone") {
        p.idiom = Idiom::Phone;
    } else if (idiomText == "pad") {
        p.idiom = Idiom::Pad;
    } else {
        return std::nullopt;
    }
    p.modelIdentifier = model->get<std::string>();
    p.systemVersion = version->get<std::string>();
    if (const auto f = j.find("forceTouch"); f != j.end()) {
        if (!f->is_boolean()) return std::nullopt;
        p.forceTouch = f->get<bool>();
    }
    p.cameraCatalogue = cameras->get<std::string>();
    return p;
}

std::optional<DeviceProfile> loadDeviceProfile(std::string_view name, const std::filesystem::path& resources) {
    if (!isValidProfileName(name)) return std::nullopt;
    std::ifstream in(resources / "devices" / (std::string(name) + ".json"));
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return parseDeviceProfile(ss.str());
}

int compareVersions(std::string_view a, std::string_view b) {
    auto pa = versionParts(a), pb = versionParts(b);
    const auto n = std::max(pa.size(), pb.size());
    // Padding with zeros makes "17" equal "17.0"; "17.5" against "17.10" compares 5 with 10 and
    // gives -1.
    pa.resize(n, 0);
    pb.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    }
    return 0;
}

DeviceProfile currentDevice() {
    std::lock_guard lock(deviceMutex());
    auto& d = installedDevice();
    // The load runs once only; later calls return a copy of the stored profile.
    if (!d) {
        d = loadDeviceProfile(kDefaultDeviceProfile, resourceDir());
        if (!d) d = builtInProfile();
    }
    return *d;
}

void setCurrentDevice(DeviceProfile profile) {
    std::lock_guard lock(deviceMutex());
    installedDevice() = std::move(profile);
}

DeviceScope::DeviceScope(DeviceProfile profile) {
    std::lock_guard lock(deviceMutex());
    // The saved profile may be empty, in which case `currentDevice` loads the default again once
    // the scope ends.
    previous_ = installedDevice();
    installedDevice() = std::move(profile);
}

DeviceScope::~DeviceScope() {
    std::lock_guard lock(deviceMutex());
    installedDevice() = std::move(previous_);
}

}  // namespace sys
