#include "game/ads/ad_mob_disable.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace game {
namespace {

TEST(AdMobDisable, ItsObjectDisappearsOnEverySecondCall) {
    engine::Engine engine;
    engine::GameObject& o = engine.scene().createObject("AdControl");
    auto& control = o.addComponent<AdMobDisable>();
    // Shown again before each call, as the control that calls it would be.
    for (bool stillShown : {true, false, true, false}) {
        o.setActive(true);
        control.disable();
        EXPECT_EQ(o.activeSelf(), stillShown) << "call " << control.hitCount;
    }
    EXPECT_EQ(control.hitCount, 4);
}

}  // namespace
}  // namespace game
