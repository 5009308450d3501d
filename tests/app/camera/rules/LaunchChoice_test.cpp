/*
 * Checks launchChoice, which decides the starting mode and camera side from the current choice, a
 * launcher mode string and a quick-action menu code.
 */
#include "app/camera/rules/LaunchChoice.h"

#include <gtest/gtest.h>

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/state/SetupState.h"

namespace camera {
namespace {

// The mode string is matched case-sensitively. video and photo switch to the back camera in that
// mode, while Video and the empty string keep the current choice. A known quick action then
// overrides the mode: selfie gives the front photo camera, and photo and video give the back
// camera in that mode. An unknown code such as 7 changes nothing.
TEST(LaunchChoice, TheLauncherModeThenTheQuickActionDecide) {
    const CameraChoice frontVideo{CameraPosiVideo, CameraDevFront};
    const CameraChoice backVideo{CameraPosiVideo, CameraDevBack};
    const CameraChoice backPhoto{CameraPosiPhoto, CameraDevBack};
    const CameraChoice frontPhoto{CameraPosiPhoto, CameraDevFront};
    struct Case {
        CameraChoice now;
        const char* mode;
        std::int64_t menu;
        CameraChoice wanted;
    };
    const Case cases[] = {
        {frontVideo, "", MenuProcNone, frontVideo},
        {frontVideo, "Video", MenuProcNone, frontVideo},
        {frontVideo, "video", MenuProcNone, backVideo},
        {frontVideo, "photo", MenuProcNone, backPhoto},
        {backPhoto, "photo", MenuProcNone, backPhoto},
        {backPhoto, "", MenuProcSelfie, frontPhoto},
        {frontPhoto, "", MenuProcPhoto, backPhoto},
        {backPhoto, "", MenuProcVideo, backVideo},
        {backPhoto, "", 7, backPhoto},
        {backPhoto, "video", MenuProcSelfie, frontPhoto},
        {frontVideo, "photo", MenuProcVideo, backVideo},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launchChoice(c.now, c.mode, c.menu), c.wanted)
            << c.now.posi << "/" << c.now.dev << " " << c.mode << " " << c.menu;
    }
}

}  // namespace
}  // namespace camera
