// Engine: the frame loop and the services every component reaches (time, scenes, input, timed calls,
// routines, prefs). One per program, created by apps/ (or a test) and reachable as Engine::get().
//
// Frame order: input → service pumps → fixed steps (each: fixedUpdate of all components, one physics
// step, then contact and trigger callbacks) → update → timed calls and routines → lateUpdate → render →
// deferred re-parenting and destruction → pending scene load. Everything runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/timed_calls.h"
#include "engine/input/input.h"
#include "engine/math/vector.h"

namespace engine {

class PhysicsRunner;
class Renderer;
class Camera;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The program's engine; asserts that one exists.
    static Engine& get();
    static bool exists();

    // Runs one frame that lasted `realDelta` seconds of wall time.
    void frame(float realDelta);

    Time& time() { return time_; }
    SceneManager& scenes() { return scenes_; }
    Scene& scene() { return scenes_.active(); }
    Input& input() { return input_; }
    TimedCalls& timedCalls() { return timedCalls_; }
    RoutineScheduler& routines() { return routines_; }

    // Screen size in pixels (the window, or the headless backend's virtual screen).
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }

    // Polled once per frame after input: the network clients of the outside services.
    void addServicePump(std::function<void()> pump);
    void setPhysics(PhysicsRunner* physics) { physics_ = physics; }
    PhysicsRunner* physics() const { return physics_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    void addPointerRouter(PointerRouter* router);
    void removePointerRouter(PointerRouter* router);

    // The application went to the background or came back; delivered at the next frame start.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // Asks the program to quit after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Called after every frame (tests, the scenario runner, screenshots).
    void addFrameListener(std::function<void()> fn);

private:
    void routeInput();
    void runFixedSteps();

    Time time_;
    SceneManager scenes_;
    Input input_;
    TimedCalls timedCalls_;
    RoutineScheduler routines_;
    Vec2 screen_{1280, 720};
    std::vector<std::function<void()>> pumps_;
    std::vector<std::function<void()>> frameListeners_;
    std::vector<PointerRouter*> routers_;
    PhysicsRunner* physics_ = nullptr;
    Renderer* renderer_ = nullptr;
    struct Claim {
        int id;
        PointerRouter* router;  // nullptr: the world object below
        std::weak_ptr<const bool> objectAlive;
        class GameObject* object;
    };
    std::vector<Claim> claims_;
    bool paused_ = false;
    bool pauseChanged_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
