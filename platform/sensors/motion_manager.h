#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/sensors/motion_system.h"
#include "platform/sensors/motion_types.h"

namespace sensors {

// Each accelerometer reading, on the queue given at the start; `error` is null for a usable reading.
using AccelerometerHandler = std::function<void(const AccelerometerData& data, const MotionError* error)>;

// One client's access to the motion sensors. Readings are taken on the loop every interval (the
// first one interval after the start). Accelerometer readings are handed to the client's queue;
// device motion is kept and polled. Stopping, or destroying the manager, also drops readings
// already handed to the queue and not yet run. Control it from the loop's thread.
class MotionManager {
public:
    static constexpr double kDefaultInterval = 0.1;

    explicit MotionManager(const MotionSystem& system);
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    // ---- accelerometer
    bool isAccelerometerAvailable() const;
    bool isAccelerometerActive() const { return accelerometerTimer_.isValid(); }
    // Takes effect at the next start.
    void setAccelerometerUpdateInterval(double seconds) { accelerometerInterval_ = seconds; }
    double accelerometerUpdateInterval() const { return accelerometerInterval_; }
    // Does nothing without an accelerometer, without a queue or handler, or while active.
    void startAccelerometerUpdates(std::shared_ptr<core::SerialQueue> queue, AccelerometerHandler handler);
    void stopAccelerometerUpdates();

    // ---- device motion
    bool isDeviceMotionAvailable() const;
    bool isDeviceMotionActive() const { return deviceMotionTimer_.isValid(); }
    void setDeviceMotionUpdateInterval(double seconds) { deviceMotionInterval_ = seconds; }
    double deviceMotionUpdateInterval() const { return deviceMotionInterval_; }
    // Kept for providers that ask the user to calibrate; the synthetic sensors never need it.
    void setShowsDeviceMovementDisplay(bool shows) { showsDeviceMovementDisplay_ = shows; }
    bool showsDeviceMovementDisplay() const { return showsDeviceMovementDisplay_; }
    // Does nothing without device motion or while active. The frame's heading is the device's at
    // the start.
    void startDeviceMotionUpdates(AttitudeReferenceFrame frame);
    void stopDeviceMotionUpdates();
    // The latest sample; none before the first one after a start. Kept after a stop.
    const std::optional<DeviceMotion>& deviceMotion() const { return deviceMotion_; }

private:
    void takeAccelerometerReading();
    void takeDeviceMotionSample();

    std::shared_ptr<detail::MotionHub> hub_;
    double accelerometerInterval_ = kDefaultInterval;
    double deviceMotionInterval_ = kDefaultInterval;
    bool showsDeviceMovementDisplay_ = false;

    std::shared_ptr<core::SerialQueue> accelerometerQueue_;
    AccelerometerHandler accelerometerHandler_;
    // Cleared at the stop; readings already on the queue look at it before they run.
    std::shared_ptr<std::atomic<bool>> accelerometerLive_;
    core::Timer accelerometerTimer_;

    Attitude referenceHeading_;
    std::optional<DeviceMotion> deviceMotion_;
    core::Timer deviceMotionTimer_;
};

}  // namespace sensors
