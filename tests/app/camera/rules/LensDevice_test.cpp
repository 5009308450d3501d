/*
 * Checks how lens devices are found and requested. detectLensSet picks the virtual back device for
 * a class and auto-lens setting, and lensSearchTypes lists the device types searched for each
 * class. captureDeviceRequests turns a lens context into the ordered list of device lookups, and
 * forcesFixedLensStyle gates a fixed lens style by OS version. Requests are compared as whole
 * vectors, so both their order and their count matter.
 */
#include "app/camera/rules/LensDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace camera {
namespace {

using T = DeviceType;
using K = DeviceRequest::Kind;
using Types = std::vector<DeviceType>;
using Requests = std::vector<DeviceRequest>;

// Each list names the back device types present. kTripleBack also holds the dual and dual-wide
// types, so detection must prefer Triple when all are present.
const Types kTripleBack{T::WideAngle, T::Dual, T::Triple, T::DualWide};
const Types kDualBack{T::WideAngle, T::Dual};
const Types kDualWideBack{T::WideAngle, T::DualWide};
const Types kSingleBack{T::WideAngle};

// lensSelect is expected only when auto lens is on; with it off, detection leaves it empty.
struct DetectCase {
    std::string name;
    DeviceClass deviceClass;
    bool lensAuto;
    Types backTypes;
    int lensDeviceType;
    std::optional<int> lensSelect;
};

class LensDetectionTable : public ::testing::TestWithParam<DetectCase> {};

TEST_P(LensDetectionTable, Detects) {
    const DetectCase& c = GetParam();
    const LensDetection d = detectLensSet(c.deviceClass, c.lensAuto, c.backTypes);
    EXPECT_EQ(d.i_LensDeviceType, c.lensDeviceType);
    EXPECT_EQ(d.lensSelect, c.lensSelect);
}

// From class 9, Triple wins when present; with auto on, each detected type maps to its auto
// selection. With no virtual device found, including no back camera at all, the type is
// LensDeviceNone and auto selects the wide lens.
INSTANTIATE_TEST_SUITE_P(
    Cases, LensDetectionTable,
    ::testing::Values(DetectCase{"TripleAuto", 9, true, kTripleBack, LensDeviceTriple, LensSelectAutoTriple},
                      DetectCase{"TripleFixed", 9, false, kTripleBack, LensDeviceTriple, std::nullopt},
                      DetectCase{"DualWideAuto", 10, true, kDualWideBack, LensDeviceDualWide, LensSelectAutoDualWide},
                      DetectCase{"DualAuto", 9, true, kDualBack, LensDeviceDual, LensSelectAutoDual},
                      DetectCase{"DualFixed", 11, false, kDualBack, LensDeviceDual, std::nullopt},
                      // Below class 9 only wide and dual cameras are looked for.
                      DetectCase{"Class8IgnoresTriple", 8, true, kTripleBack, LensDeviceDual, LensSelectAutoDual},
                      DetectCase{"Class8DualWideOnly", 8, true, kDualWideBack, LensDeviceNone, LensSelectWide},
                      DetectCase{"SingleAuto", 11, true, kSingleBack, LensDeviceNone, LensSelectWide},
                      DetectCase{"SingleFixed", 11, false, kSingleBack, LensDeviceNone, std::nullopt},
                      DetectCase{"NoBackCamera", 11, true, Types{}, LensDeviceNone, LensSelectWide}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return info.param.name; });

// Class 8 searches only wide-angle and dual; class 9 adds triple and dual-wide, and class 11
// searches the same types as 9.
TEST(LensDetection, SearchTypesByClass) {
    EXPECT_EQ(lensSearchTypes(8), (Types{T::WideAngle, T::Dual}));
    EXPECT_EQ(lensSearchTypes(9), (Types{T::WideAngle, T::Dual, T::Triple, T::DualWide}));
    EXPECT_EQ(lensSearchTypes(11), lensSearchTypes(9));
}

// The lens context, the back types present and the exact request list expected.
struct RequestCase {
    std::string name;
    LensContext ctx;
    Types backTypes;
    Requests requests;
};

class DeviceRequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(DeviceRequestTable, Requests) {
    const RequestCase& c = GetParam();
    EXPECT_EQ(captureDeviceRequests(c.ctx, c.backTypes), c.requests);
}

// Builds a back-camera context with auto lens off; the fields are side, auto flag, lens selection,
// lens device type and class.
constexpr LensContext fixedBack(int select, int lensDeviceType, DeviceClass cls) {
    return {CameraDevBack, false, select, lensDeviceType, cls};
}
// Auto contexts always use class 11.
constexpr LensContext autoBack(int select, int lensDeviceType) {
    return {CameraDevBack, true, select, lensDeviceType, 11};
}

// The front camera always asks for the last front wide-angle device, whatever the lens settings.
// Auto mode asks for the first back device of the detected type. It falls back to the first back
// wide-angle when that type is absent or there is no virtual device, in fixed mode too. Fixed mode
// on a virtual device asks first for the default back device of the selected physical lens, then
// for the first back device of the virtual type. A stale auto selection names the virtual type
// itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceRequestTable,
    ::testing::Values(
        RequestCase{"Front", {CameraDevFront, false, LensSelectTele, LensDeviceTriple, 11}, kTripleBack,
                    {{K::LastFront, T::WideAngle}}},
        RequestCase{"FrontAuto", {CameraDevFront, true, LensSelectAutoTriple, LensDeviceTriple, 11}, kTripleBack,
                    {{K::LastFront, T::WideAngle}}},
        RequestCase{"AutoTriple", autoBack(LensSelectAutoTriple, LensDeviceTriple), kTripleBack,
                    {{K::FirstBackOfType, T::Triple}}},
        RequestCase{"AutoDualWide", autoBack(LensSelectAutoDualWide, LensDeviceDualWide), kDualWideBack,
                    {{K::FirstBackOfType, T::DualWide}}},
        RequestCase{"AutoDual", autoBack(LensSelectAutoDual, LensDeviceDual), kDualBack,
                    {{K::FirstBackOfType, T::Dual}}},
        RequestCase{"AutoSingle", autoBack(LensSelectWide, LensDeviceNone), kSingleBack, {{K::FirstBack, T::WideAngle}}},
        RequestCase{"FixedSingle", fixedBack(LensSelectTele, LensDeviceNone, 11), kSingleBack,
                    {{K::FirstBack, T::WideAngle}}},
        RequestCase{"WantedTypeMissing", autoBack(LensSelectAutoDualWide, LensDeviceDualWide), kDualBack,
                    {{K::FirstBack, T::WideAngle}}},
        RequestCase{"FixedDualWide", fixedBack(LensSelectWide, LensDeviceDual, 8), kDualBack,
                    {{K::DefaultBackOfType, T::WideAngle}, {K::FirstBackOfType, T::Dual}}},
        RequestCase{"FixedDualTele", fixedBack(LensSelectTele, LensDeviceDual, 8), kDualBack,
                    {{K::DefaultBackOfType, T::Telephoto}, {K::FirstBackOfType, T::Dual}}},
        // A dual camera has no ultra-wide: the dual camera itself opens.
        RequestCase{"FixedDualUltraWide", fixedBack(LensSelectUltraWide, LensDeviceDual, 11), kDualBack,
                    {{K::DefaultBackOfType, T::Dual}, {K::FirstBackOfType, T::Dual}}},
        RequestCase{"FixedTripleUltraWide", fixedBack(LensSelectUltraWide, LensDeviceTriple, 9), kTripleBack,
                    {{K::DefaultBackOfType, T::UltraWide}, {K::FirstBackOfType, T::Triple}}},
        RequestCase{"FixedTripleWide", fixedBack(LensSelectWide, LensDeviceTriple, 10), kTripleBack,
                    {{K::DefaultBackOfType, T::WideAngle}, {K::FirstBackOfType, T::Triple}}},
        RequestCase{"FixedTripleTele", fixedBack(LensSelectTele, LensDeviceTriple, 11), kTripleBack,
                    {{K::DefaultBackOfType, T::Telephoto}, {K::FirstBackOfType, T::Triple}}},
        RequestCase{"FixedTripleStaleAutoSelect", fixedBack(LensSelectAutoTriple, LensDeviceTriple, 11), kTripleBack,
                    {{K::DefaultBackOfType, T::Triple}, {K::FirstBackOfType, T::Triple}}},
        RequestCase{"FixedDualWideUltraWide", fixedBack(LensSelectUltraWide, LensDeviceDualWide, 9), kDualWideBack,
                    {{K::DefaultBackOfType, T::UltraWide}, {K::FirstBackOfType, T::DualWide}}},
        // Below class 9 the found virtual device stays in use.
        RequestCase{"FixedTripleClass8", fixedBack(LensSelectUltraWide, LensDeviceTriple, 8), kTripleBack,
                    {{K::FirstBackOfType, T::Triple}}}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// The fixed style is forced only on the pro model at major version 17 with minor version 3 or
// lower; 17.4, 16.9 and 18.0 do not qualify.
TEST(LensStyle, FixedOnThe15ProOnEarly17) {
    struct Case {
        bool pro;
        int major;
        int minor;
        bool fixed;
    };
    const Case cases[] = {{true, 17, 0, true},  {true, 17, 3, true},  {true, 17, 4, false}, {true, 16, 9, false},
                          {true, 18, 0, false}, {false, 17, 0, false}, {false, 17, 3, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(forcesFixedLensStyle(c.pro, c.major, c.minor), c.fixed) << c.pro << " " << c.major << "." << c.minor;
    }
}

}  // namespace
}  // namespace camera
