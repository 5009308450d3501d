/*
 * Translates between the capture layer's types and the rules' own. Formats are copied field by
 * field into CaptureFormatInfo in list order, so a FormatPick index points back into the capture
 * layer's list. Lens kinds map both ways, and an external camera has no counterpart in the rules.
 */
#include "app/camera/rules/CaptureMapping.h"

namespace camera {

CaptureFormatInfo toFormatInfo(const capture::Format& format) {
    CaptureFormatInfo info;
    info.width = format.width;
    info.height = format.height;
    // Only bi-planar 4:2:0 formats take part in the rules; usableMaxFrameRate rejects any other.
    info.is420 = format.isBiPlanar420();
    // Every range is kept in the capture layer's order, because the rules read only the first.
    for (const auto& r : format.videoSupportedFrameRateRanges) {
        info.frameRateRanges.push_back({r.minFrameRate, r.maxFrameRate});
    }
    info.maxZoomFactor = format.videoMaxZoomFactor;
    info.fieldOfView = format.videoFieldOfView;
    return info;
}

std::vector<CaptureFormatInfo> toFormatInfos(const std::vector<capture::Format>& formats) {
    std::vector<CaptureFormatInfo> out;
    out.reserve(formats.size());
    for (const auto& f : formats) out.push_back(toFormatInfo(f));
    return out;
}

std::optional<DeviceType> toLensType(capture::DeviceType type) {
    switch (type) {
        case capture::DeviceType::BuiltInWideAngleCamera: return DeviceType::WideAngle;
        case capture::DeviceType::BuiltInUltraWideCamera: return DeviceType::UltraWide;
        case capture::DeviceType::BuiltInTelephotoCamera: return DeviceType::Telephoto;
        case capture::DeviceType::BuiltInDualCamera: return DeviceType::Dual;
        case capture::DeviceType::BuiltInDualWideCamera: return DeviceType::DualWide;
        case capture::DeviceType::BuiltInTripleCamera: return DeviceType::Triple;
        case capture::DeviceType::External: return std::nullopt;
    }
    // Reached only for a value outside the listed enumerators, which is treated like an external
    // camera.
    return std::nullopt;
}

capture::DeviceType toCaptureType(DeviceType type) {
    switch (type) {
        case DeviceType::WideAngle: return capture::DeviceType::BuiltInWideAngleCamera;
        case DeviceType::UltraWide: return capture::DeviceType::BuiltInUltraWideCamera;
        case DeviceType::Telephoto: return capture::DeviceType::BuiltInTelephotoCamera;
        case DeviceType::Dual: return capture::DeviceType::BuiltInDualCamera;
        case DeviceType::DualWide: return capture::DeviceType::BuiltInDualWideCamera;
        case DeviceType::Triple: return capture::DeviceType::BuiltInTripleCamera;
    }
    // Reached only for a value outside the enumerators, which falls back to the wide-angle camera.
    return capture::DeviceType::BuiltInWideAngleCamera;
}

}  // namespace camera
