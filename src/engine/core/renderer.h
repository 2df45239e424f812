// Renderer: draws a scene. Implemented by engine/render for the SDL backend; the headless backend has
// none. Called once per frame after lateUpdate.
#pragma once

namespace engine {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(Scene& scene) = 0;
};

}  // namespace engine
