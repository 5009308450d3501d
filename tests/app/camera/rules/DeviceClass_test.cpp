/*
 * Checks how deviceModelFromIdentifier turns a hardware identifier string into a device class and
 * two flags, and how three gate functions answer for each class. The first table runs one
 * parameterised test per identifier. Unknown, malformed and empty strings in it all land in class
 * 11. The second table checks allowsFallbackFormat, detectsDualWideAndTriple and hidesStatusBar
 * for classes 6 through 11.
 */
#include "app/camera/rules/DeviceClass.h"

#include <gtest/gtest.h>

#include <string>

namespace camera {
namespace {

// Expected result for one identifier: its class and the values of b_TeleLensRitu5 and
// b_iPhone15ProFlg.
struct ModelCase {
    std::string identifier;
    int deviceClass;
    bool ritu5;
    bool pro15;
};

class DeviceClassTable : public ::testing::TestWithParam<ModelCase> {};

TEST_P(DeviceClassTable, ClassAndFlags) {
    const ModelCase& c = GetParam();
    const DeviceModel m = deviceModelFromIdentifier(c.identifier);
    EXPECT_EQ(m.i_Device, c.deviceClass);
    EXPECT_EQ(m.b_TeleLensRitu5, c.ritu5);
    EXPECT_EQ(m.b_iPhone15ProFlg, c.pro15);
}

// Within family 16 the flags depend on the minor part: 16,2 and 16,21 set both, 16,1 sets only the
// pro flag, and 16,3 sets neither, while all stay in class 11. iPhone11 with no comma maps to
// class 8, the same as iPhone11,8.
INSTANTIATE_TEST_SUITE_P(
    Models, DeviceClassTable,
    ::testing::Values(
        ModelCase{"iPhone4,1", 1, false, false}, ModelCase{"iPod5,1", 1, false, false},
        ModelCase{"iPhone5,2", 2, false, false}, ModelCase{"iPhone6,1", 3, false, false},
        ModelCase{"iPhone7,2", 4, false, false}, ModelCase{"iPhone8,4", 5, false, false},
        ModelCase{"iPhone9,3", 6, false, false}, ModelCase{"iPad4,1", 6, false, false},
        ModelCase{"iPad5,3", 6, false, false}, ModelCase{"iPad6,11", 6, false, false},
        ModelCase{"iPad7,5", 6, false, false}, ModelCase{"iPad11,6", 6, false, false},
        ModelCase{"iPod7,1", 6, false, false}, ModelCase{"iPod9,1", 6, false, false},
        ModelCase{"iPhone10,3", 7, false, false}, ModelCase{"iPhone11,8", 8, false, false},
        ModelCase{"iPhone12,1", 9, false, false}, ModelCase{"iPhone13,4", 9, false, false},
        ModelCase{"iPhone14,7", 9, false, false}, ModelCase{"iPad8,9", 9, false, false},
        ModelCase{"iPad12,1", 9, false, false}, ModelCase{"iPad13,18", 9, false, false},
        ModelCase{"iPad14,1", 9, false, false}, ModelCase{"iPhone15,3", 10, false, false},
        ModelCase{"iPad15,1", 10, false, false},
        // Families are compared whole: a longer family that starts like a listed one is not it.
        ModelCase{"iPhone1,1", 11, false, false}, ModelCase{"iPhone110,1", 11, false, false},
        ModelCase{"iPad1,1", 11, false, false}, ModelCase{"iPad16,3", 11, false, false},
        ModelCase{"iPhone17,1", 11, false, false}, ModelCase{"x86_64", 11, false, false},
        ModelCase{"", 11, false, false},
        ModelCase{"iPhone16,2", 11, true, true}, ModelCase{"iPhone16,1", 11, false, true},
        ModelCase{"iPhone16,3", 11, false, false}, ModelCase{"iPhone16,21", 11, true, true},
        // No minor part counts as an empty one.
        ModelCase{"iPhone16", 11, false, false}, ModelCase{"iPhone16,", 11, false, false},
        ModelCase{"iPhone11", 8, false, false}));

// Expected answers of the three gate functions for one class.
struct GateCase {
    int deviceClass;
    bool fallback;
    bool dualWideTriple;
    bool statusBarHidden;
};

class DeviceClassGates : public ::testing::TestWithParam<GateCase> {};

TEST_P(DeviceClassGates, FlagsByClass) {
    const GateCase& c = GetParam();
    EXPECT_EQ(allowsFallbackFormat(c.deviceClass), c.fallback);
    EXPECT_EQ(detectsDualWideAndTriple(c.deviceClass), c.dualWideTriple);
    EXPECT_EQ(hidesStatusBar(c.deviceClass), c.statusBarHidden);
}

// The fallback format is allowed from class 8 and dual-wide and triple detection from class 9. The
// status bar is hidden for every listed class except 11.
INSTANTIATE_TEST_SUITE_P(Classes, DeviceClassGates,
                         ::testing::Values(GateCase{6, false, false, true}, GateCase{7, false, false, true},
                                           GateCase{8, true, false, true}, GateCase{9, true, true, true},
                                           GateCase{10, true, true, true}, GateCase{11, true, true, false}));

}  // namespace
}  // namespace camera
