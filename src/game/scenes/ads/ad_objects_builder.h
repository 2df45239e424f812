// The advertising objects, built in code: the interstitial controller and the house-ad object (its
// canvas above every screen, the panel with the picture, the store button and the close button). Both
// survive scene loads, so a scene that holds them builds each only while none is alive. Called by a
// scene builder on the main thread while its scene is built, never from a component's callback.
#pragma once

#include "game/ads/ad_services.h"

namespace engine {
class Scene;
}

namespace game::scenes {

void buildAdObjects(engine::Scene& s, const AdServices& services);

}  // namespace game::scenes
