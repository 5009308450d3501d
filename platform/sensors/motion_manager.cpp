/*
 * Drives one MotionManager's readings from repeating loop timers against the shared MotionHub.
 * Accelerometer readings are taken on the loop and handed to the client's serial queue together
 * with a shared live flag. Device motion samples are stored for polling, taken relative to the
 * heading captured at the start.
 */
#include "platform/sensors/motion_manager.h"

#include "platform/sensors/motion_hub.h"

namespace sensors {

MotionManager::MotionManager(const MotionSystem& system) : hub_(system.hub()) {}

MotionManager::~MotionManager() {
    stopAccelerometerUpdates();
    stopDeviceMotionUpdates();
}

bool MotionManager::isAccelerometerAvailable() const { return hub_->accelerometerAvailable; }

bool MotionManager::isDeviceMotionAvailable() const { return hub_->deviceMotionAvailable; }

void MotionManager::startAccelerometerUpdates(std::shared_ptr<core::SerialQueue> queue, AccelerometerHandler handler) {
    if (!isAccelerometerAvailable() || !queue || !handler || isAccelerometerActive()) return;
    accelerometerQueue_ = std::move(queue);
    accelerometerHandler_ = std::move(handler);
    // Each start gets a fresh flag: readings queued under an earlier start keep the old, cleared
    // flag and are skipped.
    accelerometerLive_ = std::make_shared<std::atomic<bool>>(true);
    accelerometerTimer_ = hub_->loop.scheduleRepeating(accelerometerInterval_, [this] { takeAccelerometerReading(); });
}

void MotionManager::stopAccelerometerUpdates() {
    // The flag is cleared before the pointer is dropped, so queued readings, which hold their own
    // copies, see false.
    if (accelerometerLive_) accelerometerLive_->store(false);
    accelerometerLive_.reset();
    accelerometerTimer_.invalidate();
    accelerometerQueue_.reset();
    accelerometerHandler_ = nullptr;
}

void MotionManager::takeAccelerometerReading() {
    std::optional<MotionError> error;
    AccelerometerData data;
    data.acceleration = hub_->readAcceleration(error);
    data.timestamp = hub_->now();
    // The handler and the flag are captured by value, so a reading already queued still has both
    // after a stop clears the manager's members.
    accelerometerQueue_->async([live = accelerometerLive_, handler = accelerometerHandler_, data, error] {
        if (!live->load()) return;
        handler(data, error ? &*error : nullptr);
    });
}

void MotionManager::startDeviceMotionUpdates(AttitudeReferenceFrame /*frame*/) {
    if (!isDeviceMotionAvailable() || isDeviceMotionActive()) return;
    // z stays vertical; only the heading is taken as it is now.
    referenceHeading_ = Attitude::fromEuler(0.0, 0.0, hub_->attitude.heading());
    deviceMotionTimer_ = hub_->loop.scheduleRepeating(deviceMotionInterval_, [this] { takeDeviceMotionSample(); });
}

void MotionManager::stopDeviceMotionUpdates() { deviceMotionTimer_.invalidate(); }

void MotionManager::takeDeviceMotionSample() {
    DeviceMotion sample;
    sample.attitude = hub_->attitude.multipliedByInverseOf(referenceHeading_);
    sample.gravity = hub_->attitude.gravity();
    sample.timestamp = hub_->now();
    deviceMotion_ = sample;
}

}  // namespace sensors
