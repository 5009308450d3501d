#pragma once

#include <atomic>
#include <memory>

#include "platform/core/serial_queue.h"
#include "platform/sensors/motion_manager.h"
#include "platform/sensors/motion_system.h"
#include "platform/sensors/motion_types.h"

// The device's physical orientation, from the accelerometer: the camera screen keeps its
// interface in portrait and needs to know how the phone is held. Readings come ten times a second
// and are handled on the reader's own queue; deviceOrientation() is read from the main thread.
class MotionOrientation {
public:
    static constexpr double kUpdateInterval = 0.1;

    // The process's reader, made on the first call (once, whatever the threads) against the motion
    // system of the process (sensors::currentMotionSystem(); none: no accelerometer). It lives until
    // the process ends.
    static MotionOrientation& sharedInstance();

    // A reader of `system`'s accelerometer on a queue of its own; null: no accelerometer, and the
    // orientation stays 0.
    explicit MotionOrientation(sensors::MotionSystem* system);
    MotionOrientation(const MotionOrientation&) = delete;
    MotionOrientation& operator=(const MotionOrientation&) = delete;

    // 0 before the first usable reading, then 1 to 6 (device-orientation numbering).
    long deviceOrientation() const { return deviceOrientation_.load(std::memory_order_relaxed); }

    // The handler of each reading; a reading with an error is ignored.
    void accelerometerUpdateWithData(const sensors::AccelerometerData& data, const sensors::MotionError* error);

    // Null without a motion system.
    const sensors::MotionManager* motionManager() const { return motionManager_.get(); }

private:
    // Written on the reader's queue, read on the main thread.
    std::atomic<long> deviceOrientation_{0};
    std::shared_ptr<core::SerialQueue> operationQueue_;
    // Destroyed first: its readings still queued are dropped before the rest goes.
    std::unique_ptr<sensors::MotionManager> motionManager_;
};
