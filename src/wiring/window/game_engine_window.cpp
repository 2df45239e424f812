// The window half of GameEngine, compiled only when SDL2 is found.
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/render/font.h"
#include "engine/ui/ui_pointer_router.h"
#include "wiring/game_engine.h"

namespace brimvale::wiring {

std::unique_ptr<GameEngine> GameEngine::window(const engine::WindowConfig& config, std::string& error) {
    std::unique_ptr<GameEngine> g(new GameEngine());
    auto backend = std::make_unique<engine::SdlBackend>(*g->engine_);
    if (!backend->open(config, error)) return nullptr;
    // Every screen has text: without the font the game cannot be shown.
    if (!engine::Font::ui().open(error)) return nullptr;
    g->window_ = backend.get();
    g->frames_ = std::move(backend);
    g->ui_ = std::make_unique<engine::UiPointerRouter>(*g->engine_);
    return g;
}

}  // namespace brimvale::wiring
