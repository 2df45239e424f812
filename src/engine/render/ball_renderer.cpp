/*
 * Gives a ball's world size; a mirrored (negative) scale counts by magnitude.
 */
#include "engine/render/ball_renderer.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

float BallRenderer::worldRadius() const {
    return radius * std::fabs(transform().lossyScale().x);
}

}  // namespace engine
