// Drawing of the ball pictures (used by registerGameArt; exposed for tests of the sphere mapping).
#pragma once

#include <memory>

#include "engine/render/sprite.h"

namespace game {

// 256 x 128 sphere picture: texel (u, v) is longitude atan2(z, x) and latitude asin(y) of the
// direction in the ball's frame; the number discs face -Z and +Z.
std::shared_ptr<engine::Texture> drawBallTexture(int number);
std::shared_ptr<engine::Texture> drawBallIcon(int number);
std::shared_ptr<engine::Texture> drawBallShadow();

}  // namespace game
