// The scenes of the table subsystem, built in code: "GameScene" (the table with its balls, cue,
// controls, HUD and every object the table's components find by name) and "Menu" (a plain scene until
// the main menu is built). registerTableScenes adds both builders to the scene manager.
// Called on the main thread by the program at start-up.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

struct GameSceneOptions {
    // Seed of the rack's random draws; none takes a random one.
    std::optional<std::uint32_t> rackSeed;
};

void buildGameScene(engine::Scene& scene, const GameSceneOptions& options = {});
void buildMenuScene(engine::Scene& scene);
void registerTableScenes(engine::SceneManager& scenes, GameSceneOptions options = {});

// Where the controls of the table lie in the world (the scenario runner touches them there).
struct GameSceneLayout {
    static constexpr float cameraX = 0.0f, cameraY = -0.3f, cameraZ = -10.0f;
    static constexpr float cameraHalfHeight = 4.0f;
    static constexpr float powerX = -6.55f, powerRestY = 1.2f, powerEndY = -2.6f;
    static constexpr float spinSmallX = 6.55f, spinSmallY = 2.0f;
    static constexpr float spinBigX = 0.0f, spinBigY = -0.65f;
};

}  // namespace game
