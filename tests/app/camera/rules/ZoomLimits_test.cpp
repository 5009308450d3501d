/*
 * Table-driven checks of two zoom rules used in sequence. initialZoomMax gives a starting maximum
 * from lens mode, camera side and position. zoomMax turns that value, the format's maximum and the
 * lens selection into the final limit. The rows expect the limit doubled only for automatic triple
 * or dual-wide selections on the back camera, capped by the format's maximum, and 1 when the
 * format reports 0 or NaN.
 */
#include "app/camera/rules/ZoomLimits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace camera {
namespace {

// One row: the inputs of both rules, the expected starting maximum and the expected final limit.
// The name becomes the test suffix, so it must be unique and a valid gtest name.
struct ZoomCase {
    std::string name;
    bool lensAuto;
    CameraDev dev;
    CameraPosi posi;
    int lensSelect;
    double formatMax;
    float initial;
    float limit;
};

class ZoomLimitTable : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomLimitTable, Limit) {
    const ZoomCase& c = GetParam();
    // The first result is checked on its own before being passed on, so a wrong starting value
    // fails here rather than only skewing the limit.
    const float initial = initialZoomMax(c.lensAuto, c.dev, c.posi);
    EXPECT_EQ(initial, c.initial);
    EXPECT_EQ(zoomMax(initial, c.formatMax, c.lensAuto, c.dev, c.lensSelect), c.limit);
}

// Worked rows: AutoTripleSmallFormat doubles 10 to 20, then the 12.5 format maximum caps it.
// FormatWithoutZoom and FormatZoomNaN give 1 whatever the starting 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomLimitTable,
    ::testing::Values(
        ZoomCase{"AutoTriple", true, CameraDevBack, CameraPosiPhoto, LensSelectAutoTriple, 123.75, 10, 20},
        ZoomCase{"AutoDualWide", true, CameraDevBack, CameraPosiVideo, LensSelectAutoDualWide, 123.75, 10, 20},
        ZoomCase{"AutoDual", true, CameraDevBack, CameraPosiPhoto, LensSelectAutoDual, 123.75, 10, 10},
        ZoomCase{"AutoNoVirtualDevice", true, CameraDevBack, CameraPosiPhoto, LensSelectWide, 16, 10, 10},
        ZoomCase{"AutoTripleSmallFormat", true, CameraDevBack, CameraPosiPhoto, LensSelectAutoTriple, 12.5, 10, 12.5f},
        ZoomCase{"FixedPhoto", false, CameraDevBack, CameraPosiPhoto, LensSelectTele, 16, 5, 5},
        ZoomCase{"FixedVideo", false, CameraDevBack, CameraPosiVideo, LensSelectWide, 16, 7, 7},
        // The doubling belongs to the automatic virtual device only.
        ZoomCase{"FixedWithStaleSelect", false, CameraDevBack, CameraPosiPhoto, LensSelectAutoTriple, 16, 5, 5},
        ZoomCase{"FrontVideoFormat4", true, CameraDevFront, CameraPosiVideo, LensSelectAutoTriple, 4, 7, 4},
        ZoomCase{"FrontPhoto", false, CameraDevFront, CameraPosiPhoto, LensSelectWide, 16, 5, 5},
        ZoomCase{"FormatWithoutZoom", false, CameraDevBack, CameraPosiPhoto, LensSelectWide, 0, 5, 1},
        ZoomCase{"FormatZoomNaN", false, CameraDevBack, CameraPosiPhoto, LensSelectWide,
                 std::numeric_limits<double>::quiet_NaN(), 5, 1}),
    [](const ::testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

}  // namespace
}  // namespace camera
