/*
 * Implements Attitude as a unit quaternion. Every construction is normalised, and turns are
 * composed by quaternion products. The angles, the heading and gravity are all read from the
 * rotation matrix built from the four components.
 */
#include "platform/sensors/motion_types.h"

#include <algorithm>
#include <cmath>

namespace sensors {

namespace {

struct Quat {
    double w, x, y, z;
};

Quat mul(const Quat& a, const Quat& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// Any letter other than 'x' or 'y' means z. A quarter turn about z is {0.7071, 0, 0, 0.7071}.
Quat aboutAxis(char axis, double radians) {
    const double c = std::cos(radians / 2), s = std::sin(radians / 2);
    switch (axis) {
        case 'x': return {c, s, 0, 0};
        case 'y': return {c, 0, s, 0};
        default: return {c, 0, 0, s};
    }
}

Quat normalised(const Quat& q) {
    const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}

}  // namespace

Attitude::Attitude(double w, double x, double y, double z) {
    const Quat q = normalised({w, x, y, z});
    w_ = q.w;
    x_ = q.x;
    y_ = q.y;
    z_ = q.z;
}

Attitude Attitude::fromEuler(double roll, double pitch, double yaw) {
    const Quat q = mul(mul(aboutAxis('z', yaw), aboutAxis('x', pitch)), aboutAxis('y', roll));
    return {q.w, q.x, q.y, q.z};
}

Attitude Attitude::turnedAboutDeviceAxis(char axis, double radians) const {
    // Multiplied on the right, so the turn is about the device's own axis rather than the
    // reference frame's.
    const Quat q = mul({w_, x_, y_, z_}, aboutAxis(axis, radians));
    return {q.w, q.x, q.y, q.z};
}

void Attitude::matrix(double m[3][3]) const {
    const double w = w_, x = x_, y = y_, z = z_;
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - w * z);
    m[0][2] = 2 * (x * z + w * y);
    m[1][0] = 2 * (x * y + w * z);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - w * x);
    m[2][0] = 2 * (x * z - w * y);
    m[2][1] = 2 * (y * z + w * x);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

double Attitude::pitch() const {
    double m[3][3];
    matrix(m);
    // Clamped because rounding can push the element just past ±1. Upright in portrait, {0.7071,
    // 0.7071, 0, 0} gives m[2][1] = 2(0 + 0.5) = 1 and a pitch of pi/2.
    return std::asin(std::clamp(m[2][1], -1.0, 1.0));
}

double Attitude::roll() const {
    double m[3][3];
    matrix(m);
    return std::atan2(-m[2][0], m[2][2]);
}

double Attitude::yaw() const {
    double m[3][3];
    matrix(m);
    return std::atan2(-m[0][1], m[1][1]);
}

double Attitude::heading() const {
    double m[3][3];
    matrix(m);
    const double topX = m[0][1], topY = m[1][1];
    // Column 1 is the device's top in reference axes. When its horizontal length is over 0.5
    // (squared, 0.25), that direction is used. Otherwise the back's direction, minus column 2, is
    // used with the same atan2(-x, y) form.
    if (topX * topX + topY * topY > 0.25) return std::atan2(-topX, topY);
    return std::atan2(m[0][2], -m[1][2]);
}

Attitude Attitude::multipliedByInverseOf(const Attitude& reference) const {
    // For a unit quaternion the conjugate is the inverse, so this computes conj(reference) * this.
    const Quat q = mul({reference.w_, -reference.x_, -reference.y_, -reference.z_}, {w_, x_, y_, z_});
    return {q.w, q.x, q.y, q.z};
}

Acceleration Attitude::gravity() const {
    double m[3][3];
    matrix(m);
    // Reference down, (0, 0, -1), expressed in device axes is minus the matrix's bottom row. The
    // identity reads (0, 0, -1), lying face up.
    return {-m[2][0], -m[2][1], -m[2][2]};
}

}  // namespace sensors
