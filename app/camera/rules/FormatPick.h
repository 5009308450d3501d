#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "app/camera/rules/CaptureFormatInfo.h"
#include "app/camera/rules/CaptureModes.h"
#include "app/camera/rules/DeviceClass.h"
#include "app/camera/rules/ResoRow.h"

namespace camera {

// Who asks: the device class, the capture mode and the camera side.
struct FormatPickContext {
    DeviceClass i_Device = 11;
    CameraPosi posi = CameraPosiPhoto;
    CameraDev dev = CameraDevBack;
};

// The format chosen for a row.
struct FormatPick {
    std::size_t index = 0;            // position in the device's format list
    bool b_MaxResolutionFlg = false;  // a larger 4:3 format stands in for the row
    int width = 0;
    int height = 0;
    double maxFrameRate = 0;
    double maxZoomFactor = 1.0;
    float fieldOfView = 0;
};

// Smallest width of a 4:3 fallback: 3500 on the back camera, 2000 on the front.
int fallbackWidthThreshold(CameraDev dev);

// Width over height in single precision strictly between 1.32 and 1.34.
bool isFourToThree(int width, int height);

// The row may be served by a larger 4:3 format: class 8 or more, photo mode, and the row itself
// 4:3 and at least as wide as the side's threshold.
bool rowAcceptsFallback(const ResoRow& row, const FormatPickContext& ctx);

// The format may stand in for a 4:3 row: 4:2:0, 4:3, wide enough, first range topping out at
// 20 to 240 frames.
bool isFallbackFormat(const CaptureFormatInfo& format, CameraDev dev);

// The format is the row's own size with its maximum frame rate in FpsS..FpsE.
bool matchesRow(const CaptureFormatInfo& format, const ResoRow& row);

// The first exact match in list order; without one, for a row that accepts it, the widest
// fallback format (the first of equal widths). Never a format of zero size.
std::optional<FormatPick> pickFormat(const ResoRow& row, std::span<const CaptureFormatInfo> formats,
                                     const FormatPickContext& ctx);

}  // namespace camera
