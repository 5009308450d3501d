/*
 * Works out which multi-lens back device a phone has and which capture devices to try opening.
 * lensSearchTypes gives the kinds to discover, and detectLensSet turns the discovered back kinds
 * into i_LensDeviceType and, in the automatic style, a lens selection. captureDeviceRequests
 * combines that type with the stored selection into an ordered list of requests.
 * forcesFixedLensStyle is a separate model and system check.
 */
#include "app/camera/rules/LensDevice.h"

#include <algorithm>

namespace camera {

namespace {

bool contains(std::span<const DeviceType> types, DeviceType t) {
    return std::find(types.begin(), types.end(), t) != types.end();
}

DeviceRequest defaultBack(DeviceType t) { return {DeviceRequest::Kind::DefaultBackOfType, t}; }

}  // namespace

std::vector<DeviceType> lensSearchTypes(DeviceClass deviceClass) {
    if (detectsDualWideAndTriple(deviceClass)) {
        return {DeviceType::WideAngle, DeviceType::Dual, DeviceType::Triple, DeviceType::DualWide};
    }
    return {DeviceType::WideAngle, DeviceType::Dual};
}

LensDetection detectLensSet(DeviceClass deviceClass, bool lensAuto, std::span<const DeviceType> backTypes) {
    LensDetection d;
    // found records the type in either style but writes lensSelect only in the automatic style,
    // leaving it empty in the fixed style.
    auto found = [&](int type, int select) {
        d.i_LensDeviceType = type;
        if (lensAuto) d.lensSelect = select;
    };
    if (detectsDualWideAndTriple(deviceClass)) {
        // Triple wins over dual-wide whatever their discovery order, so {DualWide, Triple} still
        // yields LensDeviceTriple.
        if (contains(backTypes, DeviceType::Triple)) {
            found(LensDeviceTriple, LensSelectAutoTriple);
        } else if (contains(backTypes, DeviceType::DualWide)) {
            found(LensDeviceDualWide, LensSelectAutoDualWide);
        }
    }
    // When detectsDualWideAndTriple is false, triple and dual-wide entries in backTypes are
    // ignored and only Dual counts.
    if (d.i_LensDeviceType == LensDeviceNone && contains(backTypes, DeviceType::Dual)) {
        found(LensDeviceDual, LensSelectAutoDual);
    }
    // With no multi-lens device the automatic style stores the wide lens; the fixed style stores
    // nothing.
    if (d.i_LensDeviceType == LensDeviceNone && lensAuto) d.lensSelect = LensSelectWide;
    return d;
}

DeviceType wantedVirtualType(int lensDeviceType) {
    if (lensDeviceType == LensDeviceTriple) return DeviceType::Triple;
    if (lensDeviceType == LensDeviceDualWide) return DeviceType::DualWide;
    // LensDeviceNone and any unknown value also ask for Dual.
    return DeviceType::Dual;
}

std::vector<DeviceRequest> captureDeviceRequests(const LensContext& ctx, std::span<const DeviceType> backTypes) {
    // The front camera ignores every lens setting.
    if (ctx.dev == CameraDevFront) return {{DeviceRequest::Kind::LastFront, DeviceType::WideAngle}};

    const DeviceType wanted = wantedVirtualType(ctx.lensDeviceType);
    // When the wanted virtual device was not discovered, the first back device of any kind is the
    // only request.
    if (!contains(backTypes, wanted)) return {{DeviceRequest::Kind::FirstBack, DeviceType::WideAngle}};

    const DeviceRequest virtualDevice{DeviceRequest::Kind::FirstBackOfType, wanted};
    if (ctx.lensAuto) return {virtualDevice};

    // On a dual device a fixed wide or tele selection asks for that single lens by default lookup,
    // with the virtual device as the fallback; any other selection asks for the dual default.
    if (wanted == DeviceType::Dual) {
        switch (ctx.lensSelect) {
            case LensSelectWide: return {defaultBack(DeviceType::WideAngle), virtualDevice};
            case LensSelectTele: return {defaultBack(DeviceType::Telephoto), virtualDevice};
            default: return {defaultBack(DeviceType::Dual), virtualDevice};
        }
    }
    // Dual-wide or triple recorded on a class that does not detect them gets just the virtual
    // device.
    if (!detectsDualWideAndTriple(ctx.i_Device)) return {virtualDevice};
    switch (ctx.lensSelect) {
        case LensSelectUltraWide: return {defaultBack(DeviceType::UltraWide), virtualDevice};
        case LensSelectWide: return {defaultBack(DeviceType::WideAngle), virtualDevice};
        case LensSelectTele: return {defaultBack(DeviceType::Telephoto), virtualDevice};
        // Any other selection asks for the default device of the wanted virtual kind first.
        default: return {defaultBack(wanted), virtualDevice};
    }
}

bool forcesFixedLensStyle(bool iPhone15Pro, int systemMajor, int systemMinor) {
    // Only major 17 counts, so 16.x, 17.4 and 18.0 all return false.
    return iPhone15Pro && systemMajor == 17 && systemMinor < 4;
}

}  // namespace camera
