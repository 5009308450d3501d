// The alert when the camera cannot be opened says which it is: access refused (with the way to
// the settings), or no camera there to open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/v4l2/camera_system.h"
#include "tests/app/camera/fixtures/VideoScreenFixture.h"

namespace camera::videotest {
namespace {

TEST(CameraAlertTest, AMissingCameraIsNotAnAccessQuestion) {
    struct Case {
        const char* name;
        std::function<void(CameraServices&)> configure;
        const char* message;
        const char* notMessage;
    };
    const Case cases[] = {
        {"no device",
         [](CameraServices& s) { s.cameraSystem = capture::V4l2CameraSystem::withoutDevice(s.loop, nullptr); },
         "Camera_Missing_Msg", "Camera_Non_Msg"},
        {"access refused",
         [](CameraServices& s) {
             s.cameraSystem->setAuthorizationStatus(capture::MediaType::Video, capture::Authorization::Denied);
         },
         "Camera_Non_Msg", "Camera_Missing_Msg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions options;
        options.configureServices = c.configure;
        VideoScreen screen(options);
        screen.showScreen();
        const std::vector<std::string> alerts = screen.drainAlerts();
        EXPECT_NE(std::find(alerts.begin(), alerts.end(), app::localized(c.message)), alerts.end());
        EXPECT_EQ(std::find(alerts.begin(), alerts.end(), app::localized(c.notMessage)), alerts.end());
    }
}

}  // namespace
}  // namespace camera::videotest
