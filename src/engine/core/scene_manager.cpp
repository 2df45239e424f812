/*
 * Switches between scenes by running registered builder functions. load only records a name, and
 * applyPendingLoad later moves the persistent objects over, destroys the rest, and builds the new
 * scene between beginBuild and endBuild. active_ is never null after construction, so active can
 * be used before the first load.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/physics_runner.h"
#include "engine/log/log.h"

namespace engine {

SceneManager::SceneManager(Engine* engine) : engine_(engine), active_(std::make_unique<Scene>("", engine)) {}

SceneManager::~SceneManager() {
    shutdown();
}

void SceneManager::shutdown() {
    if (!active_) return;
    active_->destroyAll();
    if (engine_ && engine_->physics()) engine_->physics()->sceneUnloaded(*active_);
}

void SceneManager::registerScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

bool SceneManager::load(const std::string& name) {
    if (!hasScene(name)) {
        log().error("SceneManager::load('{}'): no scene of that name is registered", name);
        return false;
    }
    pending_ = name;
    return true;
}

bool SceneManager::loadNow(const std::string& name) {
    if (active_->traversing()) {
        log().error("SceneManager::loadNow('{}') refused during a traversal; use SceneManager::load", name);
        return false;
    }
    // Replaces a request already pending, which is then dropped.
    if (!load(name)) return false;
    return applyPendingLoad();
}

bool SceneManager::applyPendingLoad() {
    if (pending_.empty()) return false;
    std::string name = std::move(pending_);
    // Cleared before the builder runs, so a load requested by the builder or the listener stays
    // pending for the next call.
    pending_.clear();
    auto next = std::make_unique<Scene>(name, engine_);
    active_->movePersistentTo(*next);
    active_->destroyAll();
    if (engine_ && engine_->physics()) engine_->physics()->sceneUnloaded(*active_);
    // Swapped after the old scene's onDestroy hooks and before the builder, so each sees its own
    // scene as active.
    active_ = std::move(next);
    log().debug("loading scene '{}'", name);
    active_->beginBuild();
    builders_.at(name)(*active_);
    active_->endBuild();
    if (listener_) listener_(name);
    return true;
}

}  // namespace engine
