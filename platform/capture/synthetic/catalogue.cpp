/*
 * Turns catalogue JSON into device descriptions and checks them as it goes. Any failure reports a
 * single message in `error` and leaves `out` untouched. Keys that are missing or have the wrong
 * type throw inside the json library. Those exceptions are caught and become the message. Format
 * sets let several devices share a list of formats, with each device's own fov and maxZoom applied
 * on top.
 */
#include "platform/capture/synthetic/catalogue.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

namespace capture {

namespace {

using nlohmann::json;

template <typename E>
bool parseModes(const json& j, const char* key, const std::map<std::string, E>& names, std::vector<E>& out,
                std::string& error) {
    // A missing key is not an error and leaves the list as it was. Duplicate names are kept as
    // given.
    if (!j.contains(key)) return true;
    for (const auto& v : j.at(key)) {
        const auto it = names.find(v.get<std::string>());
        if (it == names.end()) {
            error = std::string("unknown value in ") + key + ": " + v.get<std::string>();
            return false;
        }
        out.push_back(it->second);
    }
    return true;
}

// One entry may list several subtypes: it stands for one format of each.
bool parseFormats(const json& list, std::vector<Format>& out, std::string& error) {
    // Formats stay in file order; callers that choose formats depend on that order.
    for (const auto& f : list) {
        Format base;
        base.width = f.at("width").get<int>();
        base.height = f.at("height").get<int>();
        if (base.width <= 0 || base.height <= 0) {
            error = "format with an empty size";
            return false;
        }
        for (const auto& r : f.at("fps")) {
            // Each range must be a pair with a positive minimum no greater than its maximum. A
            // format with no ranges at all is accepted.
            if (r.size() != 2 || !(r[0].get<double>() > 0) || r[0].get<double>() > r[1].get<double>()) {
                error = "bad frame-rate range";
                return false;
            }
            base.videoSupportedFrameRateRanges.push_back({r[0].get<double>(), r[1].get<double>()});
        }
        base.videoMaxZoomFactor = f.value("maxZoom", 16.0);
        base.videoFieldOfView = f.value("fov", 67.0f);
        base.videoStabilizationSupported = f.value("stabilization", false);
        // Without "subtypes", one default subtype is used. Listing two subtypes gives two formats
        // that differ only in subtype.
        for (const auto& s : f.value("subtypes", json::array({"420v"}))) {
            Format one = base;
            one.mediaSubType = fourCCFromString(s.get<std::string>());
            // A subtype string the converter cannot read comes back as 0 and fails the catalogue.
            if (one.mediaSubType == 0) {
                error = "bad subtype " + s.get<std::string>();
                return false;
            }
            out.push_back(std::move(one));
        }
    }
    return true;
}

}  // namespace

bool parseSyntheticCatalogue(const std::string& text, SyntheticCatalogue& out, std::string& error) {
    // Function-local statics, built once on the first parse.
    static const std::map<std::string, FocusMode> focusNames{
        {"locked", FocusMode::Locked}, {"auto", FocusMode::AutoFocus}, {"continuous", FocusMode::ContinuousAutoFocus}};
    static const std::map<std::string, ExposureMode> exposureNames{{"locked", ExposureMode::Locked},
                                                                   {"auto", ExposureMode::AutoExpose},
                                                                   {"continuous", ExposureMode::ContinuousAutoExposure},
                                                                   {"custom", ExposureMode::Custom}};
    static const std::map<std::string, WhiteBalanceMode> wbNames{
        {"locked", WhiteBalanceMode::Locked},
        {"auto", WhiteBalanceMode::AutoWhiteBalance},
        {"continuous", WhiteBalanceMode::ContinuousAutoWhiteBalance}};
    static const std::map<std::string, TorchMode> torchNames{
        {"off", TorchMode::Off}, {"on", TorchMode::On}, {"auto", TorchMode::Auto}};

    // Parsed without exceptions: bad JSON comes back as a discarded value, not a throw.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    try {
        // Built in a local and moved into `out` only after every device is valid, so a failure
        // leaves the caller's catalogue unchanged.
        SyntheticCatalogue cat;
        cat.name = root.value("name", std::string());
        cat.sceneKelvin = root.value("sceneKelvin", 5000.0f);
        cat.hasMicrophone = root.value("microphone", true);
        const json formatSets = root.value("formatSets", json::object());
        for (const auto& d : root.at("devices")) {
            DeviceDescription desc;
            desc.uniqueID = d.at("id").get<std::string>();
            desc.localizedName = d.value("name", desc.uniqueID);
            if (!parseDeviceType(d.at("type").get<std::string>(), desc.deviceType) ||
                !parsePosition(d.at("position").get<std::string>(), desc.position)) {
                error = "device " + desc.uniqueID + ": bad type or position";
                return false;
            }
            for (const auto& c : d.value("constituents", json::array())) {
                DeviceType t;
                if (!parseDeviceType(c.get<std::string>(), t)) {
                    error = "device " + desc.uniqueID + ": bad constituent";
                    return false;
                }
                desc.constituentDevices.push_back(t);
            }
            // Switch-over factors are only checked when constituents are listed. Three lenses need
            // exactly two factors.
            desc.switchOverZoomFactors = d.value("switchOver", std::vector<double>{});
            if (!desc.constituentDevices.empty() &&
                desc.switchOverZoomFactors.size() + 1 != desc.constituentDevices.size()) {
                error = "device " + desc.uniqueID + ": one switch-over factor per lens change";
                return false;
            }
            if (d.contains("formatSet")) {
                const std::string set = d.at("formatSet").get<std::string>();
                if (!formatSets.contains(set)) {
                    error = "device " + desc.uniqueID + ": no format set " + set;
                    return false;
                }
                // A shared set's formats are added before the device's own formats.
                if (!parseFormats(formatSets.at(set), desc.formats, error)) return false;
            }
            if (d.contains("formats") && !parseFormats(d.at("formats"), desc.formats, error)) return false;
            // A set shared by several lenses carries their own view and zoom reach.
            for (auto& f : desc.formats) {
                // Overrides every format the device has, including those from a shared set.
                if (d.contains("fov")) f.videoFieldOfView = d.at("fov").get<float>();
                if (d.contains("maxZoom")) f.videoMaxZoomFactor = d.at("maxZoom").get<double>();
            }
            if (desc.formats.empty()) {
                error = "device " + desc.uniqueID + " has no formats";
                return false;
            }
            auto& caps = desc.capabilities;
            if (!parseModes(d, "focus", focusNames, caps.focusModes, error) ||
                !parseModes(d, "exposure", exposureNames, caps.exposureModes, error) ||
                !parseModes(d, "whiteBalance", wbNames, caps.whiteBalanceModes, error) ||
                !parseModes(d, "torch", torchNames, caps.torchModes, error))
                return false;
            caps.focusPointOfInterest = d.value("pointOfInterest", false);
            caps.customLensPosition = d.value("customLensPosition", false);
            caps.smoothAutoFocus = d.value("smoothAutoFocus", false);
            // Without a "bias" entry, the range is 0 to 0.
            const auto bias = d.value("bias", std::vector<float>{0, 0});
            if (bias.size() != 2 || bias[0] > bias[1]) {
                error = "device " + desc.uniqueID + ": bad bias range";
                return false;
            }
            caps.minExposureTargetBias = bias[0];
            caps.maxExposureTargetBias = bias[1];
            // ISO and exposure-time ranges are read and required only when custom exposure is
            // among the modes; otherwise they are ignored.
            if (std::find(caps.exposureModes.begin(), caps.exposureModes.end(), ExposureMode::Custom) !=
                caps.exposureModes.end()) {
                // Exposure times in seconds, kept to the microsecond.
                const auto iso = d.value("iso", std::vector<float>{});
                const auto seconds = d.value("exposureDuration", std::vector<double>{});
                if (iso.size() != 2 || !(iso[0] > 0 && iso[0] <= iso[1]) || seconds.size() != 2 ||
                    !(seconds[0] > 0 && seconds[0] <= seconds[1] && seconds[1] <= 60)) {
                    error = "device " + desc.uniqueID + ": a custom exposure needs its ISO and time ranges";
                    return false;
                }
                caps.minISO = iso[0];
                caps.maxISO = iso[1];
                // Rounds to whole microseconds with a floor of 1. For example, 1/30 s becomes
                // 33333/1000000, and 0.0000004 s becomes 1/1000000 rather than zero.
                auto micro = [](double s) { return FrameDuration{std::max<std::int64_t>(1, std::llround(s * 1e6)), 1000000}; };
                caps.minExposureDuration = micro(seconds[0]);
                caps.maxExposureDuration = micro(seconds[1]);
            }
            caps.customWhiteBalanceGains = d.value("customGains", false);
            caps.maxWhiteBalanceGain = d.value("maxGain", 4.0f);
            cat.devices.push_back(std::move(desc));
        }
        out = std::move(cat);
        return true;
    } catch (const json::exception& e) {
        // Covers missing required keys such as "devices", "id", "type" or "width", and values of
        // the wrong type.
        error = e.what();
        return false;
    }
}

}  // namespace capture
