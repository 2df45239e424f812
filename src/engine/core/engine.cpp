/*
 * Drives the program one frame at a time: frame() advances the clocks first, then hands the active
 * scene to input routing, physics, the component hooks and the renderer in turn. Touches are
 * routed through claims_, where the press decides which router or world object receives the rest
 * of that touch. Hooks can reach the engine through get(), so the global pointer outlives the
 * scenes during destruction.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/physics_runner.h"
#include "engine/core/renderer.h"
#include "engine/log/log.h"

namespace engine {

namespace {
Engine* gEngine = nullptr;
}

Engine::Engine() : scenes_(this) {
    assert(gEngine == nullptr && "only one Engine may exist at a time");
    gEngine = this;
}

Engine::~Engine() {
    // Scene objects go first, while their timed calls and routines can still be cancelled through get().
    scenes_.shutdown();
    gEngine = nullptr;
}

Engine& Engine::get() {
    assert(gEngine && "no Engine exists");
    return *gEngine;
}

bool Engine::exists() {
    return gEngine != nullptr;
}

void Engine::addServicePump(std::function<void()> pump) {
    pumps_.push_back(std::move(pump));
}
void Engine::addFrameListener(std::function<void()> fn) {
    frameListeners_.push_back(std::move(fn));
}

void Engine::addPointerRouter(PointerRouter* router) {
    routers_.push_back(router);
}
void Engine::removePointerRouter(PointerRouter* router) {
    routers_.erase(std::remove(routers_.begin(), routers_.end(), router), routers_.end());
    // Claims hold a raw router pointer, so they must go with it; later moves and lifts of those
    // touches then find no claim and are ignored.
    claims_.erase(
        std::remove_if(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.router == router; }),
        claims_.end());
}

void Engine::setApplicationPaused(bool paused) {
    // Changes between two frames collapse into one delivery of the latest state.
    if (paused == paused_) return;
    paused_ = paused;
    pauseChanged_ = true;
}

void Engine::frame(float realDelta) {
    time_.unscaledDeltaTime = realDelta;
    time_.realtimeSinceStartup += realDelta;
    // The cap applies before the scale: with a maximum of 0.1 and a scale of 0.5, a 0.4 s hitch
    // advances game time by 0.05 s. The unscaled clocks above still receive the full 0.4 s.
    time_.deltaTime = std::min(realDelta, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    // This reference serves the whole frame, which is why a pending scene load is applied after
    // the last use of it.
    Scene& scene = scenes_.active();

    if (pauseChanged_) {
        pauseChanged_ = false;
        bool paused = paused_;
        scene.forEachComponent([paused](Component& c) { c.onApplicationPause(paused); });
    }
    routeInput();
    for (auto& pump : pumps_) pump();

    runFixedSteps();

    // Repeated here although the fixed steps do it too, because a short frame may run no fixed
    // step and start must still come before update.
    scene.runPendingStarts();
    scene.forEachComponent([](Component& c) { c.update(); });
    timedCalls_.run(time_.time);
    routines_.run(time_.time, time_.frameCount);
    scene.forEachComponent([](Component& c) { c.lateUpdate(); });
    if (renderer_) renderer_->render(scene);
    scene.applyDeferred();
    scenes_.applyPendingLoad();
    for (auto& fn : frameListeners_) fn();
}

// Catches fixed time up with game time in whole steps and leaves the remainder for later frames.
// From zero, with a step of 0.02, a 0.05 s frame runs two steps and the remaining 0.01 s counts
// towards the next frame.
void Engine::runFixedSteps() {
    const double step = time_.fixedDeltaTime;
    if (step <= 0.0) return;
    const float frameDelta = time_.deltaTime;
    // A small tolerance absorbs the rounding of summing a float step in double.
    while (time_.fixedTime + step <= time_.time + 1e-9) {
        time_.fixedTime += step;
        ++time_.fixedStepCount;
        time_.inFixedStep = true;
        // Hooks that read deltaTime during a step must see the step length; the frame's own value
        // is put back after the loop.
        time_.deltaTime = time_.fixedDeltaTime;
        Scene& scene = scenes_.active();
        scene.runPendingStarts();
        scene.forEachComponent([](Component& c) { c.fixedUpdate(); });
        if (physics_) physics_->step(scene, time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
    time_.deltaTime = frameDelta;
}

void Engine::routeInput() {
    Scene& scene = scenes_.active();
    auto worldObjectAt = [&](Vec2 screen) -> GameObject* {
        Camera* cam = Camera::main(scene);
        if (!cam || !physics_) return nullptr;
        // The ray starts at the camera's own depth, so objects behind the camera are not picked.
        Vec3 origin = cam->screenToWorld(screen, cam->transform().position().z);
        return physics_->pick(scene, origin, {0, 0, 1}, 1000.0f);
    };
    auto deliver = [&](GameObject* o, auto hook, const PointerEvent& e) {
        // Checked at delivery because an earlier hook in the same frame may have destroyed or
        // deactivated the object. The loop below walks a copy of the component list, so a hook may
        // attach components meanwhile.
        if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
        for (Component* c : o->components())
            if (c->isActiveAndEnabled()) (c->*hook)(e);
    };
    auto findClaim = [&](int id) {
        return std::find_if(claims_.begin(), claims_.end(), [id](const Claim& c) { return c.id == id; });
    };

    std::vector<int> movedThisFrame;
    for (const Input::Raw& raw : input_.beginFrame()) {
        PointerEvent e{raw.id, raw.screen, TouchPhase::Began};
        switch (raw.kind) {
            case Input::Raw::Kind::Down: {
                Claim claim{raw.id, nullptr, {}, nullptr};
                // The router added last is asked first, and the first to accept takes the touch;
                // the world is tried when none does.
                for (auto it = routers_.rbegin(); it != routers_.rend(); ++it) {
                    if ((*it)->pointerDown(e)) {
                        claim.router = *it;
                        break;
                    }
                }
                if (!claim.router) {
                    if (GameObject* o = worldObjectAt(raw.screen)) {
                        claim.object = o;
                        // The object pointer may dangle later in the touch, so this weak token has
                        // to be tested before the pointer is used.
                        claim.objectAlive = o->lifeToken();
                        deliver(o, &Component::onPointerDown, e);
                    }
                }
                // A press that hit nothing is recorded too; its token counts as expired, so its
                // moves and lift reach nobody.
                claims_.push_back(claim);
                break;
            }
            case Input::Raw::Kind::Move: {
                auto it = findClaim(raw.id);
                if (it == claims_.end()) break;
                e.phase = TouchPhase::Moved;
                if (it->router) {
                    it->router->pointerDrag(e);
                } else if (!it->objectAlive.expired()) {
                    deliver(it->object, &Component::onPointerDrag, e);
                    // Keeps the loop at the end from sending a second drag for this touch in the
                    // same frame.
                    movedThisFrame.push_back(raw.id);
                }
                break;
            }
            case Input::Raw::Kind::Up: {
                auto it = findClaim(raw.id);
                if (it == claims_.end()) break;
                e.phase = TouchPhase::Ended;
                // Copied and erased before delivery, since the handler may itself change claims_,
                // for example by removing a router, which would invalidate the iterator.
                Claim claim = *it;
                claims_.erase(it);
                if (claim.router)
                    claim.router->pointerUp(e);
                else if (!claim.objectAlive.expired())
                    deliver(claim.object, &Component::onPointerUp, e);
                break;
            }
            case Input::Raw::Kind::Key:
            case Input::Raw::Kind::Text:
                break;
        }
    }
    // A held touch on an object drags it every frame, moved or not.
    for (const Claim& c : claims_) {
        if (c.router || c.objectAlive.expired()) continue;
        if (std::find(movedThisFrame.begin(), movedThisFrame.end(), c.id) != movedThisFrame.end()) continue;
        // The general pointer position is the fallback for an id that is absent from the touch
        // list. A touch that went down this frame without moving also gets this drag, after its
        // onPointerDown.
        PointerEvent e{c.id, input_.pointerPosition(), TouchPhase::Stationary};
        for (const auto& t : input_.touches())
            if (t.id == c.id) e.screen = t.position;
        deliver(c.object, &Component::onPointerDrag, e);
    }
}

}  // namespace engine
