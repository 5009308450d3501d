#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/rules/DeviceClass.h"

namespace camera {

// Built-in camera kinds a device may be asked for.
enum class DeviceType { WideAngle, UltraWide, Telephoto, Dual, DualWide, Triple };

// i_LensDeviceType: the back camera's multi-lens device found at start.
enum LensDeviceType : int { LensDeviceNone = 0, LensDeviceDual = 1, LensDeviceDualWide = 2, LensDeviceTriple = 3 };

// Kinds the lens detection searches for: dual-wide and triple only from class 9.
std::vector<DeviceType> lensSearchTypes(DeviceClass deviceClass);

struct LensDetection {
    int i_LensDeviceType = LensDeviceNone;
    std::optional<int> lensSelect;  // to store; only ever set in the automatic style
};

// From the kinds of the back-position devices found (in discovery order).
LensDetection detectLensSet(DeviceClass deviceClass, bool lensAuto, std::span<const DeviceType> backTypes);

// The virtual device the back camera looks for: triple, dual-wide, else dual.
DeviceType wantedVirtualType(int lensDeviceType);

// One way of finding the capture device.
struct DeviceRequest {
    enum class Kind {
        LastFront,         // the last front-position device of kind `type`
        FirstBackOfType,   // the first back device of kind `type` among the detected ones
        DefaultBackOfType, // the platform's default back device of kind `type`
        FirstBack,         // the first detected back device, whatever its kind
    };
    Kind kind = Kind::FirstBack;
    DeviceType type = DeviceType::WideAngle;

    friend bool operator==(const DeviceRequest&, const DeviceRequest&) = default;
};

struct LensContext {
    CameraDev dev = CameraDevBack;
    bool lensAuto = true;
    int lensSelect = LensSelectWide;
    int lensDeviceType = LensDeviceNone;
    DeviceClass i_Device = 11;
};

// The requests to try in order; the first that yields a device is opened. A lens the platform
// has no default device for falls back to the detected virtual device rather than to nothing.
std::vector<DeviceRequest> captureDeviceRequests(const LensContext& ctx, std::span<const DeviceType> backTypes);

// The automatic style is turned off on the 15 Pro models on systems 17.0 up to below 17.4.
bool forcesFixedLensStyle(bool iPhone15Pro, int systemMajor, int systemMinor);

}  // namespace camera
