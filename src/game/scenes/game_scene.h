// The table scene, built in code: "GameScene" (the table with its balls, cue, controls, HUD and every
// object the table's components find by name). registerTableScenes adds its builder to the scene
// manager together with the screens around it ("Menu", "WinnerScene": screen_scenes.h).
// Called on the main thread by the program at start-up; a scene is built while it loads, never from
// a component's callback.
//
// How a scene is built: from small builders, one function per part in its own file under
// src/game/scenes/<scene>/ (the table's: scenes/table/table_builder.h, cue_builder.h, hud_builder.h,
// ...). A builder `XParts buildX(engine::Scene&, const YParts&...)` makes the part's objects and
// components with the helpers of scenes/scene_objects.h and returns a struct of references to what
// the rest of the scene needs of it; it takes the parts it needs as arguments. The scene's build
// function (buildGameScene) calls the builders in order (the order the objects are made in is the
// order they are drawn and updated in) and wires the parts' references into the components that tie
// them together. Another scene ("LoginSplash", "Menu", "WinnerScene") gets its own folder of builders
// and one build function here that wires them the same way.
#pragma once

#include <cstdint>
#include <optional>

#include "game/scenes/screen_scenes.h"

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

struct GameSceneOptions {
    // Seed of the rack's random draws; none takes a random one.
    std::optional<std::uint32_t> rackSeed;
    // Seed of the practice opponent's choices; none takes a random one.
    std::optional<std::uint32_t> computerSeed;
};

void buildGameScene(engine::Scene& scene, const GameSceneOptions& options = {});
// Registers "GameScene", and "Menu" and "WinnerScene" with `screens` (registerScreenScenes).
void registerTableScenes(engine::SceneManager& scenes, GameSceneOptions options = {},
                         const ScreenServices& screens = {});

// Where the controls of the table lie in the world (the scenario runner touches them there).
struct GameSceneLayout {
    static constexpr float cameraX = 0.0f, cameraY = -0.3f, cameraZ = -10.0f;
    static constexpr float cameraHalfHeight = 4.0f;
    static constexpr float powerX = -6.55f, powerRestY = 1.2f, powerEndY = -2.6f;
    static constexpr float spinSmallX = 6.55f, spinSmallY = 2.0f;
    static constexpr float spinBigX = 0.0f, spinBigY = -0.65f;
};

}  // namespace game
