// The render showcase: a table scene built from the standard table and the pictures made in code, with
// the table HUD laid out as the game shows it, for looking at the renderer and timing it before (and
// besides) the game's own table scene. Views: "table" (racked, HUD), "aim" (cue and every guide line),
// "spin" (spin selector open), "hand" (cue ball in hand with the placement area), "pockets" (pocket-call
// buttons), "potted" (potted-balls panel after the groups are set), "end" (end-of-frame message) and
// "break" (the balls running after a full-power break, on the real physics). Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

const std::vector<std::string>& showcaseViews();
// Builds the showcase in `scene`; false for an unknown view (the scene is then left empty).
bool buildRenderShowcase(engine::Scene& scene, const std::string& view);

}  // namespace game
