// Float engine vectors to the physics library's double vectors and back. Used by the physics bridge
// and its components only.
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/vec3.h"

namespace engine::physics_conv {

inline brimvale::physics::Vec3 toPhysics(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toEngine(const brimvale::physics::Vec3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline brimvale::physics::Quat toPhysics(Quat q) {
    return {q.w, q.x, q.y, q.z};
}
inline Quat toEngine(const brimvale::physics::Quat& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

}  // namespace engine::physics_conv
