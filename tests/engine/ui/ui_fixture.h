// A small UI scene for tests: an engine, a canvas filling the screen, and helpers that add elements
// and tap screen points through the engine's input (so routing is the real one).
#pragma once

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_pointer_router.h"

namespace engine::testing {

struct UiFixture : ::testing::Test {
    Engine engine;
    UiPointerRouter router{engine};
    GameObject* canvasObject = nullptr;

    UiFixture() {
        engine.time().fixedDeltaTime = 0;
        canvasObject = &makeCanvas("Canvas", 0);
    }

    GameObject& makeCanvas(const std::string& name, int order) {
        GameObject& c = engine.scene().createObject(name);
        c.addComponent<RectTransform>();
        c.addComponent<Canvas>().sortingOrder = order;
        return c;
    }

    // An element with an Image, anchored at the parent's centre, placed at `pos` with `size`.
    GameObject& element(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = engine.scene().createObject(name, parent ? parent : canvasObject);
        o.addComponent<RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        o.addComponent<Image>();
        return o;
    }

    Button& button(const std::string& name, Vec2 pos, Vec2 size, int* clicks, GameObject* parent = nullptr) {
        GameObject& o = element(name, pos, size, parent);
        auto& b = o.addComponent<Button>();
        b.addListener([clicks] { ++*clicks; });
        return b;
    }

    void frame() { engine.frame(1.0f / 60); }
    void tap(Vec2 screen, int id = 1) {
        engine.input().queueDown(id, screen);
        frame();
        engine.input().queueUp(id, screen);
        frame();
    }
    void drag(Vec2 from, Vec2 to, int steps = 5, int id = 1) {
        engine.input().queueDown(id, from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            engine.input().queueMove(id, from + (to - from) * (static_cast<float>(i) / steps));
            frame();
        }
        engine.input().queueUp(id, to);
        frame();
    }
};

}  // namespace engine::testing
