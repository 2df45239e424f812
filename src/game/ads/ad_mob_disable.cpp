/*
 * Counts calls and deactivates the object whenever the count turns even.
 */
#include "game/ads/ad_mob_disable.h"

#include "engine/core/game_object.h"

namespace game {

void AdMobDisable::disable() {
    ++hitCount;
    if (hitCount % 2 == 0) gameObject().setActive(false);
}

}  // namespace game
