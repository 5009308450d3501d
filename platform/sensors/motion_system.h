#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/sensors/motion_types.h"

namespace sensors {

namespace detail {
struct MotionHub;
}

// Poses the device can be put in, in the platform's device-orientation numbering.
enum class DeviceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,   // turned a quarter counter-clockwise: the top points left
    LandscapeRight = 4,  // turned a quarter clockwise: the top points right
    FaceUp = 5,
    FaceDown = 6,
};

// A quarter turn of the device by hand (the window's arrow keys).
enum class MotionTurn {
    CounterClockwise,  // about the screen's normal, as the user looking at the screen sees it
    Clockwise,
    TiltBack,          // top away from the user, towards lying face up
    TiltForward,       // top towards the user
};

// The device's motion sensors: an accelerometer and device motion, both present by default.
// The device's attitude is set by a script (setOrientation), by the window's keys (turn) or by
// tests (setAttitude, setAcceleration, failNextReadings). Motion managers (motion_manager.h) sample
// it on the loop at their intervals. Use from the loop's thread only.
class MotionSystem {
public:
    using QueueFactory = std::function<std::shared_ptr<core::SerialQueue>(const std::string& label)>;

    // `makeQueue` makes the queues readers deliver on (threads in the window, the loop headless,
    // manual queues in tests).
    MotionSystem(core::RunLoop& loop, QueueFactory makeQueue);
    ~MotionSystem();
    MotionSystem(const MotionSystem&) = delete;
    MotionSystem& operator=(const MotionSystem&) = delete;

    core::RunLoop& loop() const;
    std::shared_ptr<core::SerialQueue> makeQueue(const std::string& label) const;

    void setAccelerometerAvailable(bool available);
    bool isAccelerometerAvailable() const;
    void setDeviceMotionAvailable(bool available);
    bool isDeviceMotionAvailable() const;

    // The device held still in that pose. Unknown: the accelerometer's readings come with an
    // error until a pose is set again.
    void setOrientation(DeviceOrientation orientation);
    void setAttitude(const Attitude& attitude);
    Attitude attitude() const;
    // A quarter turn from the present attitude.
    void turn(MotionTurn turn);
    // The accelerometer reads exactly this until the attitude next changes.
    void setAcceleration(const Acceleration& acceleration);
    // The next `count` accelerometer readings taken come with an error.
    void failNextReadings(int count);

    const std::shared_ptr<detail::MotionHub>& hub() const { return hub_; }

private:
    std::shared_ptr<detail::MotionHub> hub_;
};

// The process's motion system while a MotionScope is alive; null otherwise.
MotionSystem* currentMotionSystem();

class MotionScope {
public:
    explicit MotionScope(MotionSystem& system);
    ~MotionScope();
    MotionScope(const MotionScope&) = delete;
    MotionScope& operator=(const MotionScope&) = delete;

private:
    MotionSystem* previous_;
};

}  // namespace sensors
