/*
 * Collects raw events in a queue and turns them into per-frame state once per beginFrame. Touches
 * persist across frames by id, while keys and text last a single frame. The state keeps one phase
 * per touch, so the returned event list is the full record when several events hit one touch in a
 * frame.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void Input::queueDown(int id, Vec2 screen) {
    // Key::Back is only a filler here; the key is read for Kind::Key alone.
    queue_.push_back({Raw::Kind::Down, id, screen, Key::Back, {}});
}
void Input::queueMove(int id, Vec2 screen) {
    queue_.push_back({Raw::Kind::Move, id, screen, Key::Back, {}});
}
void Input::queueUp(int id, Vec2 screen) {
    queue_.push_back({Raw::Kind::Up, id, screen, Key::Back, {}});
}
void Input::queueKey(Key key) {
    queue_.push_back({Raw::Kind::Key, 0, {}, key, {}});
}
void Input::queueText(std::string text) {
    queue_.push_back({Raw::Kind::Text, 0, {}, Key::Back, std::move(text)});
}

bool Input::keyDown(Key key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

std::vector<Input::Raw> Input::beginFrame() {
    // Touches that ended last frame are gone; the rest are stationary until an event says otherwise.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                   touches_.end());
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
    keys_.clear();
    text_.clear();

    std::vector<Raw> events;
    // The swap empties the queue, so each event is applied once.
    events.swap(queue_);
    for (const Raw& e : events) {
        auto it =
            std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
        switch (e.kind) {
            case Raw::Kind::Down:
                // A Down for an id still tracked restarts that touch instead of adding a
                // duplicate.
                if (it == touches_.end())
                    touches_.push_back({e.id, e.screen, TouchPhase::Began});
                else
                    *it = {e.id, e.screen, TouchPhase::Began};
                lastPointer_ = e.screen;
                break;
            case Raw::Kind::Move:
                if (it != touches_.end()) {
                    it->position = e.screen;
                    // Began outlasts a Move in the same batch, so the start of a touch is not
                    // hidden.
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                // Updated even without a matching touch, so the pointer position follows moves
                // made with nothing pressed.
                lastPointer_ = e.screen;
                break;
            case Raw::Kind::Up:
                if (it != touches_.end()) {
                    it->position = e.screen;
                    // The touch stays listed as Ended until the next beginFrame; a Down and Up in
                    // one batch show only Ended.
                    it->phase = TouchPhase::Ended;
                }
                lastPointer_ = e.screen;
                break;
            case Raw::Kind::Key:
                keys_.push_back(e.key);
                break;
            case Raw::Kind::Text:
                text_ += e.text;
                break;
        }
    }
    return events;
}

}  // namespace engine
