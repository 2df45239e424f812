// Unit quaternions for object rotations (x, y, z, w), with the few operations the game needs.
#pragma once

#include <cmath>

#include "engine/math/vector.h"

namespace engine {

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    // Rotation of `degrees` about `axis` (need not be unit length).
    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.normalized();
        float half = degrees * 0.5f * 3.14159265358979f / 180.0f;
        float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }
    // Rotation by Euler angles in degrees, applied Z, then X, then Y.
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        return angleAxis(yDeg, {0, 1, 0}) * angleAxis(xDeg, {1, 0, 0}) * angleAxis(zDeg, {0, 0, 1});
    }

    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 0 ? Quat{x / m, y / m, z / m, w / m} : identity();
    }
    // Angle about Z in degrees (-180, 180], for rotations in the table plane.
    float zAngleDegrees() const {
        Vec3 f = (*this) * Vec3{1, 0, 0};
        return std::atan2(f.y, f.x) * 180.0f / 3.14159265358979f;
    }
};

}  // namespace engine
