#pragma once

#include <string>

namespace sensors {

// An acceleration in g, in the device's axes: x to the right of the portrait screen, y to its
// top, z out of the screen. At rest the accelerometer reads gravity, pointing to the ground.
struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    friend bool operator==(const Acceleration&, const Acceleration&) = default;
};

// One accelerometer reading; the time is the loop clock's, in seconds.
struct AccelerometerData {
    Acceleration acceleration;
    double timestamp = 0.0;
};

// Why a reading is unusable.
struct MotionError {
    int code = 0;
    std::string message;
};

// The device's attitude: the turn from the reference frame (z up, against gravity) to the device's
// axes, kept as a unit quaternion. Euler angles in radians: pitch about x, roll about y, yaw about z,
// composed as yaw(z) * pitch(x) * roll(y). The identity lies face up with its top along the
// reference frame's y axis; held upright in portrait the pitch is pi/2.
class Attitude {
public:
    Attitude() = default;
    static Attitude fromEuler(double roll, double pitch, double yaw);
    // A turn by `radians` about the device's own axis (x, y or z), applied after this attitude.
    Attitude turnedAboutDeviceAxis(char axis, double radians) const;

    double roll() const;
    double pitch() const;
    double yaw() const;
    // Where the device points about the vertical: its top's direction, or its back's when it is
    // held nearly upright (the yaw is undefined there). 0 along the reference y axis.
    double heading() const;

    // This attitude seen from `reference`: identity when both are the same.
    Attitude multipliedByInverseOf(const Attitude& reference) const;
    // Gravity in the device's axes (1 g), what the accelerometer reads at rest.
    Acceleration gravity() const;

    double w() const { return w_; }
    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }

private:
    Attitude(double w, double x, double y, double z);
    // The device-to-reference rotation matrix, row-major.
    void matrix(double m[3][3]) const;

    double w_ = 1.0, x_ = 0.0, y_ = 0.0, z_ = 0.0;
};

enum class AttitudeReferenceFrame {
    // z vertical, x wherever the device's heading was when updates started.
    XArbitraryZVertical,
};

// One device-motion sample: the attitude relative to the reference frame and gravity.
struct DeviceMotion {
    Attitude attitude;
    Acceleration gravity;
    double timestamp = 0.0;
};

}  // namespace sensors
