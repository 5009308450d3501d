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

    // Frames are drawn on the loop unless a queue for the drawing is given.
    std::unique_ptr<SyntheticCameraSystem> load(const std::string& name,
                                                std::shared_ptr<core::SerialQueue> drawing = nullptr) {
        Error error;
        auto system = SyntheticCameraSystem::loadFile(
            loop, std::string(TARVO_SOURCE_DIR) + "/resources/cameras/" + name + ".json", error, std::move(drawing));
        EXPECT_TRUE(system) << error.message;
        return system;
    }
};

}  // namespace capture::testing
