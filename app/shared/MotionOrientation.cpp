/*
 * Feeds accelerometer readings into one atomic orientation value. The constructor starts updates
 * on the reader's own queue. Each reading goes through orientationFromAcceleration, and a usable
 * result replaces the value that deviceOrientation() returns.
 */
#include "app/shared/MotionOrientation.h"

#include "app/shared/OrientationBands.h"

MotionOrientation& MotionOrientation::sharedInstance() {
    static MotionOrientation instance(sensors::currentMotionSystem());
    return instance;
}

MotionOrientation::MotionOrientation(sensors::MotionSystem* system) {
    if (!system) return;
    operationQueue_ = system->makeQueue("orientation reader");
    motionManager_ = std::make_unique<sensors::MotionManager>(*system);
    motionManager_->setAccelerometerUpdateInterval(kUpdateInterval);
    // Without an accelerometer the manager still exists but no handler is registered, so the
    // orientation keeps 0.
    if (motionManager_->isAccelerometerAvailable()) {
        motionManager_->startAccelerometerUpdates(
            operationQueue_, [this](const sensors::AccelerometerData& data, const sensors::MotionError* error) {
                accelerometerUpdateWithData(data, error);
            });
    }
}

void MotionOrientation::accelerometerUpdateWithData(const sensors::AccelerometerData& data,
                                                    const sensors::MotionError* error) {
    if (error) return;
    const sensors::Acceleration& a = data.acceleration;
    const std::optional<int> orientation = orientationFromAcceleration(a.x, a.y, a.z);
    // A reading in a gap between bands gives nothing and leaves the last orientation; the store
    // runs only on a change.
    if (orientation && *orientation != deviceOrientation_.load(std::memory_order_relaxed)) {
        deviceOrientation_.store(*orientation, std::memory_order_relaxed);
    }
}
