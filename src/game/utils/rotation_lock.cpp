/*
 * Overwrites the rotation in lateUpdate, so earlier turns are undone.
 */
#include "game/utils/rotation_lock.h"

#include "engine/core/transform.h"

namespace game {

void RotationLock::lateUpdate() {
    transform().setRotation(worldRotation);
}

}  // namespace game
