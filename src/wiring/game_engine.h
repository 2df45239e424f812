// GameEngine: one engine ready to run the game — the engine, the table's physics, the UI pointer router,
// a backend (headless on the fixed clock, or an SDL window), and the match's room and log, registered in
// GameManager for as long as the engine lives. Built by the programs and the tests (headless()/window()),
// handed the outside services with attach(). Main thread only; the services attached must outlive it,
// and it must not be destroyed from inside one of its frames.
#pragma once

#include <memory>
#include <string>

#include "game/match/match_log.h"
#include "game/match/match_room.h"

namespace engine {
class Engine;
class FrameDriver;
class HeadlessBackend;
class PhysicsRunner;
class SdlBackend;
class UiPointerRouter;
struct WindowConfig;
}  // namespace engine

namespace game {
class RealtimeMatchLink;
}  // namespace game

namespace brimvale::wiring {

class Services;

class GameEngine {
public:
    // An engine on the headless backend: every frame lasts exactly `frameSeconds` of game time.
    static std::unique_ptr<GameEngine> headless(float frameSeconds = 1.0f / 60.0f);
#ifdef BRIMVALE_HAS_WINDOW
    // An engine in an SDL window with its renderer and the UI font; nullptr with `error` when the
    // window or the font cannot be opened.
    static std::unique_ptr<GameEngine> window(const engine::WindowConfig& config, std::string& error);
#endif

    ~GameEngine();
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    engine::Engine& engine() {
        return *engine_;
    }
    // The backend as the scenario runner drives it, one frame at a time.
    engine::FrameDriver& frames() {
        return *frames_;
    }
    // The backend itself: exactly one of these is set.
    engine::HeadlessBackend* headlessBackend() const {
        return headless_;
    }
    engine::SdlBackend* windowBackend() const {
        return window_;
    }

    // The match's room (linked to the realtime client once one is attached) and the match's log.
    game::MatchRoom& matchRoom() {
        return room_;
    }
    game::MatchLog& matchLog() {
        return log_;
    }

    // Polls `services` once per frame (the engine's service pumps) and hands them to the game: the chat
    // client to GameManager, the realtime client to the table's MatchRoom. Once per engine.
    void attach(Services& services);

private:
    GameEngine();

    // Declaration order is destruction order reversed: the backend and the UI router leave the engine
    // first; the physics, the room and the log outlive the engine, whose scene unload still tells them.
    game::MatchRoom room_;
    game::MatchLog log_;
    std::unique_ptr<engine::PhysicsRunner> physics_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::FrameDriver> frames_;
    std::unique_ptr<engine::UiPointerRouter> ui_;
    std::unique_ptr<game::RealtimeMatchLink> matchLink_;
    engine::HeadlessBackend* headless_ = nullptr;
    engine::SdlBackend* window_ = nullptr;
    Services* services_ = nullptr;
};

}  // namespace brimvale::wiring
