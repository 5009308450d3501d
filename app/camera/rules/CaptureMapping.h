#pragma once

#include <optional>
#include <vector>

#include "app/camera/rules/CaptureFormatInfo.h"
#include "app/camera/rules/LensDevice.h"
#include "platform/capture/format.h"
#include "platform/capture/types.h"

namespace camera {

// The capture layer's names for what the rules reason about.
CaptureFormatInfo toFormatInfo(const capture::Format& format);
std::vector<CaptureFormatInfo> toFormatInfos(const std::vector<capture::Format>& formats);
// Nothing for a kind the rules do not know (an external camera).
std::optional<DeviceType> toLensType(capture::DeviceType type);
capture::DeviceType toCaptureType(DeviceType type);

}  // namespace camera
