// SceneManager: scenes registered by name as builder functions; load(name) takes effect at the end of
// the current frame (the Engine calls applyPendingLoad), carrying persistent objects into the new scene.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/scene.h"

namespace engine {

class Engine;

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    explicit SceneManager(Engine* engine = nullptr);
    ~SceneManager();

    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return builders_.count(name) > 0; }
    // Requests a load at the end of the frame; the last request of a frame wins. Unknown names are
    // refused with a log message and return false.
    bool load(const std::string& name);
    // Loads immediately (start-up, tests); never call from inside a traversal.
    bool loadNow(const std::string& name);
    bool applyPendingLoad();
    // Destroys the active scene's objects (program end).
    void shutdown();
    const std::string& pendingLoad() const { return pending_; }

    Scene& active() { return *active_; }
    const Scene& active() const { return *active_; }
    // Called after every completed load with the scene's name.
    void setLoadListener(std::function<void(const std::string&)> fn) { listener_ = std::move(fn); }

private:
    Engine* engine_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> active_;
    std::string pending_;
    std::function<void(const std::string&)> listener_;
};

}  // namespace engine
