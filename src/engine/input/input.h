// Input: touches (the mouse is one touch), keys and text for the current frame. Backends queue raw
// events; the Engine applies them at the start of each frame and routes pointer events: first to the
// registered routers (the UI canvas), then to the collider under the touch (Component::onPointer*).
// Screen points are pixels from the bottom-left corner. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct PointerEvent {
    int id = 0;
    Vec2 screen;
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Back, Enter, Backspace, Left, Right, Tab };

// Receives pointer events before the world does. Returning true from down claims the touch: its drag
// and up events go to the same router.
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    virtual bool pointerDown(const PointerEvent& e) = 0;
    virtual void pointerDrag(const PointerEvent& e) = 0;
    virtual void pointerUp(const PointerEvent& e) = 0;
};

class Input {
public:
    // Raw events from a backend, applied at the next frame start.
    void queueDown(int id, Vec2 screen);
    void queueMove(int id, Vec2 screen);
    void queueUp(int id, Vec2 screen);
    void queueKey(Key key);
    void queueText(std::string text);

    struct Touch {
        int id = 0;
        Vec2 position;
        TouchPhase phase = TouchPhase::Began;
    };
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    bool pointerHeld() const { return !touches_.empty(); }
    Vec2 pointerPosition() const { return lastPointer_; }
    bool keyDown(Key key) const;
    const std::string& textThisFrame() const { return text_; }

    struct Raw {
        enum class Kind { Down, Move, Up, Key, Text } kind;
        int id = 0;
        Vec2 screen;
        Key key = Key::Back;
        std::string text;
    };
    // Applies queued events to this frame's state; returns them in order for routing.
    std::vector<Raw> beginFrame();

private:
    std::vector<Raw> queue_;
    std::vector<Touch> touches_;
    std::vector<Key> keys_;
    std::string text_;
    Vec2 lastPointer_;
};

}  // namespace engine
