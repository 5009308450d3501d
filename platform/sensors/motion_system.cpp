/*
 * Implements the synthetic motion sensors: MotionSystem setters change the shared MotionHub that
 * every MotionManager reads on its timers. The attitude is set from a named orientation, turned a
 * quarter at a time, or replaced outright. An explicit acceleration overrides the gravity the
 * attitude implies until the next attitude change. MotionScope keeps a process-wide pointer to the
 * current system and restores the previous one on exit, so scopes nest.
 */
#include "platform/sensors/motion_system.h"

#include <numbers>

#include "platform/sensors/motion_hub.h"

namespace sensors {

namespace {

// Set and restored only by MotionScope; null outside any scope.
MotionSystem* g_current = nullptr;

constexpr double kQuarter = std::numbers::pi / 2;

}  // namespace

namespace detail {

Acceleration MotionHub::readAcceleration(std::optional<MotionError>& error) {
    // Forced failures come first and are used up one per reading; after them, an unknown
    // orientation fails every reading until an attitude or an acceleration is set.
    if (failingReadings > 0) {
        --failingReadings;
        error = MotionError{1, "accelerometer reading failed"};
        return {};
    }
    if (orientationUnknown) {
        error = MotionError{2, "device orientation unknown"};
        return {};
    }
    return acceleration ? *acceleration : attitude.gravity();
}

// The loop clock's count is divided by 1e9 to give seconds, treating it as nanoseconds.
double MotionHub::now() const { return static_cast<double>(loop.clock().now()) / 1e9; }

}  // namespace detail

MotionSystem::MotionSystem(core::RunLoop& loop, QueueFactory makeQueue)
    : hub_(std::make_shared<detail::MotionHub>(loop, std::move(makeQueue))) {}

MotionSystem::~MotionSystem() = default;

core::RunLoop& MotionSystem::loop() const { return hub_->loop; }

std::shared_ptr<core::SerialQueue> MotionSystem::makeQueue(const std::string& label) const {
    return hub_->makeQueue ? hub_->makeQueue(label) : nullptr;
}

void MotionSystem::setAccelerometerAvailable(bool available) { hub_->accelerometerAvailable = available; }
bool MotionSystem::isAccelerometerAvailable() const { return hub_->accelerometerAvailable; }
void MotionSystem::setDeviceMotionAvailable(bool available) { hub_->deviceMotionAvailable = available; }
bool MotionSystem::isDeviceMotionAvailable() const { return hub_->deviceMotionAvailable; }

void MotionSystem::setOrientation(DeviceOrientation orientation) {
    const Attitude upright = Attitude::fromEuler(0.0, kQuarter, 0.0);
    switch (orientation) {
        case DeviceOrientation::Unknown:
            // Unknown keeps the current attitude and only marks the readings as failing.
            hub_->orientationUnknown = true;
            return;
        case DeviceOrientation::Portrait: setAttitude(upright); break;
        case DeviceOrientation::PortraitUpsideDown: setAttitude(upright.turnedAboutDeviceAxis('z', 2 * kQuarter)); break;
        case DeviceOrientation::LandscapeLeft: setAttitude(upright.turnedAboutDeviceAxis('z', kQuarter)); break;
        case DeviceOrientation::LandscapeRight: setAttitude(upright.turnedAboutDeviceAxis('z', -kQuarter)); break;
        case DeviceOrientation::FaceUp: setAttitude(Attitude{}); break;
        case DeviceOrientation::FaceDown: setAttitude(Attitude::fromEuler(2 * kQuarter, 0.0, 0.0)); break;
    }
}

void MotionSystem::setAttitude(const Attitude& attitude) {
    hub_->attitude = attitude;
    // A new attitude drops any set acceleration, so readings go back to the attitude's gravity.
    hub_->acceleration.reset();
    hub_->orientationUnknown = false;
}

Attitude MotionSystem::attitude() const { return hub_->attitude; }

void MotionSystem::turn(MotionTurn turn) {
    // The turned attitude is computed from this reference before setAttitude overwrites the value
    // it refers to.
    const Attitude& a = hub_->attitude;
    switch (turn) {
        case MotionTurn::CounterClockwise: setAttitude(a.turnedAboutDeviceAxis('z', kQuarter)); break;
        case MotionTurn::Clockwise: setAttitude(a.turnedAboutDeviceAxis('z', -kQuarter)); break;
        case MotionTurn::TiltBack: setAttitude(a.turnedAboutDeviceAxis('x', -kQuarter)); break;
        case MotionTurn::TiltForward: setAttitude(a.turnedAboutDeviceAxis('x', kQuarter)); break;
    }
}

void MotionSystem::setAcceleration(const Acceleration& acceleration) {
    hub_->acceleration = acceleration;
    hub_->orientationUnknown = false;
}

// Negative counts are treated as zero; a new count replaces any left over.
void MotionSystem::failNextReadings(int count) { hub_->failingReadings = count > 0 ? count : 0; }

MotionSystem* currentMotionSystem() { return g_current; }

// Each scope remembers the system it replaced, so destroying scopes in reverse order restores each
// one in turn.
MotionScope::MotionScope(MotionSystem& system) : previous_(g_current) { g_current = &system; }

MotionScope::~MotionScope() { g_current = previous_; }

}  // namespace sensors
