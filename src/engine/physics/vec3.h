// Small double-precision vector and quaternion types of the physics library.
// Used by every physics file and by callers that convert to and from the engine's float vectors.
// Plain values, no state: safe anywhere.
#pragma once

#include <cmath>

#include "engine/physics/det_math.h"

namespace brimvale::physics {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vec3() = default;
    constexpr Vec3(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3& o) const = default;
};

constexpr Vec3 operator*(double s, const Vec3& v) {
    return v * s;
}
constexpr double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr double lengthSq(const Vec3& v) {
    return dot(v, v);
}
inline double length(const Vec3& v) {
    return std::sqrt(dot(v, v));
}
// Unit vector, or zero for a vector too short to have a direction.
inline Vec3 normalizedOrZero(const Vec3& v) {
    const double l = length(v);
    return l > 1e-300 ? v / l : Vec3{};
}

// Unit quaternion (w, x, y, z) for body orientation.
struct Quat {
    double w = 1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr bool operator==(const Quat& o) const = default;

    static Quat fromAxisAngle(const Vec3& unitAxis, double angle) {
        const double s = det::sin(angle * 0.5);
        return {det::cos(angle * 0.5), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s};
    }
};

constexpr Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

inline Quat normalized(const Quat& q) {
    const double l = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.w / l, q.x / l, q.y / l, q.z / l};
}

// Rotates v by the unit quaternion q.
constexpr Vec3 rotate(const Quat& q, const Vec3& v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0;
    return v + t * q.w + cross(u, t);
}
constexpr Vec3 rotateInverse(const Quat& q, const Vec3& v) {
    return rotate(Quat{q.w, -q.x, -q.y, -q.z}, v);
}

// Orientation after turning at angular velocity w for dt seconds. Small turns (every step of a fixed
// step) use the series of sin and cos in the squared half angle: accurate to 1e-9, no square root,
// division or library call; the length is then pulled back to 1 to first order.
inline Quat integrate(const Quat& q, const Vec3& w, double dt) {
    const double h2 = 0.25 * dt * dt * dot(w, w);  // (half angle)^2
    if (h2 == 0.0) return q;
    Quat r;
    if (h2 < 0.25) {
        const double c =
            1.0 -
            h2 * 0.5 * (1.0 - h2 * (1.0 / 12.0) * (1.0 - h2 * (1.0 / 30.0) * (1.0 - h2 * (1.0 / 56.0))));
        const double sOverSpeed =
            0.5 * dt *
            (1.0 - h2 * (1.0 / 6.0) *
                       (1.0 - h2 * (1.0 / 20.0) * (1.0 - h2 * (1.0 / 42.0) * (1.0 - h2 * (1.0 / 72.0)))));
        const Vec3 a = w * sOverSpeed;
        r = Quat{c, a.x, a.y, a.z} * q;
        const double n2 = r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z;
        const double k = 1.5 - 0.5 * n2;
        return {r.w * k, r.x * k, r.y * k, r.z * k};
    }
    const double speed = std::sqrt(dot(w, w));
    const double half = 0.5 * speed * dt;
    const Vec3 a = w * (det::sin(half) / speed);
    return normalized(Quat{det::cos(half), a.x, a.y, a.z} * q);
}

}  // namespace brimvale::physics
