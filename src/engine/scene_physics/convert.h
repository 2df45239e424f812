// Conversions between the engine's float vectors and the physics library's double ones.
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/vec3.h"

namespace engine {

inline brimvale::physics::Vec3 toPhysics(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromPhysics(const brimvale::physics::Vec3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline brimvale::physics::Quat toPhysics(Quat q) {
    return {q.w, q.x, q.y, q.z};
}
inline Quat fromPhysics(const brimvale::physics::Quat& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

}  // namespace engine
