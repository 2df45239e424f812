// TableHands: a player's hands at the table — aim, spin, power pull, the cue ball in hand, the pocket
// buttons, a quick-chat phrase — turned into touches, drags and lifts at screen points that go
// through the UI pointer router like a finger's. Used by the scenario runner and ComputerPlayer.
// Main thread only. An action only queues its steps; step() is called once before each frame and
// says whether a frame must run before the next call. Nothing here writes a component's field.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class MatchLog;

class TableHands {
public:
    // `engine` outlives the hands; `log` (may be null) receives the "aim" line.
    TableHands(engine::Engine& engine, MatchLog* log);

    // Drags the cue ball in hand to the table point `to` in 12 steps; `hold` keeps the finger down
    // until finishHeld().
    void placeCueBall(engine::Vec3 to, bool hold = false);
    // The same, to `gap` behind ball `ball` on the line from pocket `pocket`'s mouth through it.
    void placeCueBallBehind(int ball, int pocket, float gap, bool hold = false);
    // Taps pocket button 1..6, waiting up to 2 s for the table to ask.
    void callPocket(int pocket);
    // Turns the cue with a finger beside the cue ball, looking at the cue after every move, until it
    // points at `degrees` (0 is +X, counter-clockwise) within 0.02°.
    void aimAt(float degrees);
    // The same, at the centre of object ball `ball`.
    void aimAtBall(int ball);
    // Opens the spin selector, drags the marker to `offset` from the enlarged ball's centre and closes
    // it with a tap on the background (`hold`: left open until finishHeld()).
    void spin(engine::Vec2 offset, bool hold = false);
    // Pulls the power control down to `strength` 1..50 and releases it.
    void shoot(int strength);
    // Opens the quick-chat list and taps phrase `index` (0: the first).
    void sayPhrase(int index);
    // Lets `n` frames pass.
    void wait(int frames);
    // Queues the last step of a held action (the lift, the closing tap); nothing when none is held.
    void finishHeld();

    // Runs queued steps up to the next frame; true when a frame must run before the next call, false
    // when nothing is queued (done, or failed: see error()).
    bool step();
    bool busy() const { return !queue_.empty(); }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Forgets the queue, any held step and the error.
    void reset();

private:
    enum class Next {
        Frame,      // run a frame, then this step again
        Again,      // this step again at once (after any steps it inserted)
        Done,       // on to the next step at once
        DoneFrame,  // run a frame, then the next step
    };
    using Step = std::function<Next()>;

    void queue(Step s) { queue_.push_back(std::move(s)); }
    void insert(Step s) { inserted_.push_back(std::move(s)); }
    Next fail(std::string why);
    Step down(engine::Vec2 p);
    Step move(engine::Vec2 p);
    Step up(engine::Vec2 p);
    Step frames(int n);
    Step until(std::function<bool()> done, float seconds, std::string why);
    void insertTap(engine::Vec2 p);
    void insertDrag(engine::Vec2 from, engine::Vec2 to, int steps);
    void aimWith(std::function<bool(float&)> target);
    Step place(engine::Vec3 to, int behind, int pocket, float gap, bool hold);

    engine::GameObject* find(const std::string& name) const;
    engine::Vec2 screenOf(engine::Vec3 world) const;

    engine::Engine& engine_;
    MatchLog* log_;
    std::deque<Step> queue_;
    std::vector<Step> inserted_;  // steps the running step puts before whatever follows it
    std::vector<Step> held_;      // the last steps of a held action
    std::string error_;
};

}  // namespace game
