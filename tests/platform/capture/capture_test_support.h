#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/capture/synthetic/camera_system.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"

namespace capture::testing {

// A manual clock, its loop installed as the main loop, and a camera system from a catalogue.
struct CaptureFixture : ::testing::Test {
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::MainLoopScope scope{loop};

    std::unique_ptr<SyntheticCameraSystem> load(const std::string& name) {
        Error error;
        auto system = SyntheticCameraSystem::loadFile(
            loop, std::string(TARVO_SOURCE_DIR) + "/resources/cameras/" + name + ".json", error);
        EXPECT_TRUE(system) << error.message;
        return system;
    }
};

}  // namespace capture::testing
