/*
 * Clones the shadow template once, then on each update places the clone afresh from the ball's and
 * the table's positions. When the ball's LockZPosition clears ballActive, the next update hides
 * the clone and disables this component.
 */
#include "game/table/fake_shadow_controller.h"
#include "engine/scene_physics/rigidbody.h"

#include "engine/core/scene.h"
#include "game/table/lock_z_position.h"

namespace game {

void FakeShadowController::start() {
    if (shadowTemplate) {
        shadow = &scene().instantiate(*shadowTemplate);
        shadow->setActive(true);
        initZPos = shadow->transform().position().z;
    }
    table = scene().find("Table");
    rigid = gameObject().getComponent<engine::Rigidbody>();
    script = gameObject().getComponent<LockZPosition>();
}

void FakeShadowController::update() {
    if (script && !script->ballActive) {
        if (shadow) shadow->setActive(false);
        setEnabled(false);
        return;
    }
    if (!shadow || !table) return;
    const engine::Vec3 p = transform().position();
    const engine::Vec3 t = table->transform().position();
    // Only the direction from the table's centre counts: a ball at offset (3, 4) gives (0.6, 0.8),
    // so the shadow shifts by 0.024 and 0.032.
    engine::Vec3 away = engine::Vec3{p.x - t.x, p.y - t.y, 0.0f}.normalized();
    shadow->transform().setPosition({p.x + away.x * 0.04f, p.y + away.y * 0.04f, p.z + 0.04f});
}

}  // namespace game
