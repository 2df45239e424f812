/*
 * Plays the table through pointer input, as a finger would, and reads the scene to see what
 * happened. The public actions just queue steps; step() runs them until one needs a frame to pass,
 * so the caller alternates step() with engine frames. A running step can insert others that go
 * ahead of the rest of the queue, which lets an action look at the scene before deciding its next
 * touches. The first failure drops everything queued, and the error stays until reset().
 */
#include "game/table/table_hands.h"

#include <cmath>
#include <memory>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/table/call_pocket_button_controller.h"
#include "game/table/cue_controller.h"
#include "game/table/shot_power_script.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
// Converts the time limits of until() into a count of frames; no clock is read.
constexpr float kFrame = 1.0f / 60.0f;
// Brings an angle into (-180, 180], so a difference becomes the shorter turn: target 170 minus cue
// -170 is 340, which wraps to -20.
float wrapDegrees(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d <= -180.0f) d += 360.0f;
    return d;
}
}  // namespace

TableHands::TableHands(engine::Engine& engine, MatchLog* log) : engine_(engine), log_(log) {}

// Inactive objects are found too, so callers that need a visible one test activeInHierarchy()
// themselves.
engine::GameObject* TableHands::find(const std::string& name) const {
    for (auto* o : engine_.scene().objects())
        if (o->name() == name) return o;
    return nullptr;
}

Vec2 TableHands::screenOf(Vec3 world) const {
    engine::Camera* cam = engine::Camera::main(engine_.scene());
    return cam ? cam->worldToScreen(world) : Vec2{};
}

// Returns Done so that a step can write "return fail(...)"; it is the text in error_ that stops
// the queue, so it must not be empty.
TableHands::Next TableHands::fail(std::string why) {
    error_ = std::move(why);
    return Next::Done;
}

// Returns true when a frame has to pass before the next call, false when the queue is finished or
// has failed.
bool TableHands::step() {
    while (!queue_.empty() && error_.empty()) {
        // Taken out of the queue before it runs, because the queue's front changes afterwards.
        // Moving it back keeps counters held inside the step.
        Step current = std::move(queue_.front());
        queue_.pop_front();
        inserted_.clear();
        const Next next = current();
        if (!error_.empty()) break;
        if (next == Next::Frame || next == Next::Again) queue_.push_front(std::move(current));
        // Pushed in reverse so that they run in the order they were inserted, and after the
        // current step is put back, so they run before it. A step that inserts A and B and returns
        // Again leaves A, B, itself, then the rest.
        for (auto it = inserted_.rbegin(); it != inserted_.rend(); ++it) queue_.push_front(std::move(*it));
        inserted_.clear();
        if (next == Next::Frame || next == Next::DoneFrame) return true;
    }
    if (!error_.empty()) {
        // Since error_ is kept, steps queued after a failure are also dropped here, without
        // running, until reset().
        queue_.clear();
        held_.clear();
    }
    return false;
}

void TableHands::reset() {
    queue_.clear();
    inserted_.clear();
    held_.clear();
    error_.clear();
}

// Press, move and release each end the frame, so the table's components see them one frame at a
// time.
TableHands::Step TableHands::down(Vec2 p) {
    return [this, p] {
        engine_.input().queueDown(1, p);
        return Next::DoneFrame;
    };
}
TableHands::Step TableHands::move(Vec2 p) {
    return [this, p] {
        engine_.input().queueMove(1, p);
        return Next::DoneFrame;
    };
}
TableHands::Step TableHands::up(Vec2 p) {
    return [this, p] {
        engine_.input().queueUp(1, p);
        return Next::DoneFrame;
    };
}
// frames(2) lets two frames pass and then finishes without a third, so the next step runs in the
// same call. Zero or less waits for nothing.
TableHands::Step TableHands::frames(int n) {
    return [left = n]() mutable {
        if (left <= 0) return Next::Done;
        --left;
        return Next::Frame;
    };
}
// The condition is tested before the limit: one that already holds costs no frame, and one that
// becomes true on the last frame still succeeds. Two seconds are about 120 frames.
TableHands::Step TableHands::until(std::function<bool()> done, float seconds, std::string why) {
    const int limit = static_cast<int>(std::ceil(seconds / kFrame));
    return [this, done = std::move(done), limit, why = std::move(why), i = 0]() mutable {
        if (done()) return Next::Done;
        if (i >= limit) return fail(why);
        ++i;
        return Next::Frame;
    };
}
void TableHands::insertTap(Vec2 p) {
    insert(down(p));
    insert(up(p));
}
// The moves are evenly spaced and the last one lands exactly on the end point, so the release adds
// no movement.
void TableHands::insertDrag(Vec2 from, Vec2 to, int steps) {
    insert(down(from));
    for (int i = 1; i <= steps; ++i)
        insert(move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
    insert(up(to));
}

// Carries out the releases kept back by a "hold" action. They go behind whatever is queued
// already, and a second call finds nothing left.
void TableHands::finishHeld() {
    for (auto& s : held_) queue(std::move(s));
    held_.clear();
}

void TableHands::wait(int n) {
    queue(frames(n));
}

void TableHands::placeCueBall(Vec3 to, bool hold) {
    queue(place(to, 0, 0, 0.0f, hold));
}

void TableHands::placeCueBallBehind(int ball, int pocket, float gap, bool hold) {
    queue(place({}, ball, pocket, gap, hold));
}

// The checks and positions are evaluated when the step runs, not when it is queued, so earlier
// actions have taken effect by then.
TableHands::Step TableHands::place(Vec3 to, int behind, int pocket, float gap, bool hold) {
    return [this, to, behind, pocket, gap, hold] {
        engine::GameObject* white = find("WhiteBall");
        if (white == nullptr || !white->activeInHierarchy()) return fail("the cue ball is not on the table");
        if (!GameManager::Instance().hasCueInHand) return fail("the cue ball is not in hand");
        const Vec3 from = white->transform().position();
        Vec3 target{to.x, to.y, from.z};
        if (behind != 0) {
            engine::GameObject* b = find("Ball" + std::to_string(behind));
            engine::GameObject* mouth = find("PocketMouth" + std::to_string(pocket));
            if (b == nullptr || !b->activeInHierarchy() || mouth == nullptr)
                return fail("ball " + std::to_string(behind) + " is not on the table");
            const Vec3 at = b->transform().position();
            const Vec3 u = mouth->transform().position() - at;
            const Vec3 dir = Vec3{u.x, u.y, 0.0f}.normalized();
            // The spot lies on the line from the pocket mouth through the ball, gap units beyond
            // the ball's centre. A ball at (2, 0), a mouth at (5, 0) and gap 1 give (1, 0), a
            // straight shot.
            target = {at.x - dir.x * gap, at.y - dir.y * gap, from.z};
        }
        const Vec2 start = screenOf(from), end = screenOf(target);
        insert(down(start));
        for (int i = 1; i <= 12; ++i) insert(move(start + (end - start) * (static_cast<float>(i) / 12.0f)));
        // With hold, the release waits in held_ and the finger stays on the cue ball until
        // finishHeld().
        std::vector<Step>& lift = hold ? held_ : inserted_;
        lift.push_back(up(end));
        lift.push_back(frames(2));
        return Next::Done;
    };
}

void TableHands::callPocket(int pocket) {
    queue([this, pocket] {
        for (auto* o : engine_.scene().objects()) {
            auto* b = o->getComponent<CallPocketButtonController>();
            if (b == nullptr || b->potNumber != pocket) continue;
            // The button may still be inactive at this point, so it is looked up first and then
            // waited for. The tap is a separate step so that its position is read once the button
            // is active.
            insert(
                until([o] { return o->activeInHierarchy(); }, 2.0f, "the table is not asking for a pocket"));
            insert([this, o] {
                insertTap(screenOf(o->transform().position()));
                insert(frames(2));
                return Next::Done;
            });
            return Next::Done;
        }
        return fail("no pocket button " + std::to_string(pocket));
    });
}

void TableHands::aimAt(float degrees) {
    aimWith([degrees](float& target) {
        target = degrees;
        return true;
    });
}

// The angle is computed when the aiming step runs, so it uses the cue ball's position after any
// placement queued before.
void TableHands::aimAtBall(int ball) {
    aimWith([this, ball](float& target) {
        engine::GameObject* white = find("WhiteBall");
        engine::GameObject* b = find("Ball" + std::to_string(ball));
        if (b == nullptr || !b->activeInHierarchy()) {
            fail("ball " + std::to_string(ball) + " is not on the table");
            return false;
        }
        const Vec3 d = b->transform().position() - white->transform().position();
        target = std::atan2(d.y, d.x) * 57.2957795f;
        return true;
    });
}

// Queues four steps: wait for the cue, put the finger down, turn until the angle fits, then lift
// and check. They run after this function has returned, so their common state lives in a
// shared_ptr that each step holds.
void TableHands::aimWith(std::function<bool(float&)> targetOf) {
    struct Aim {
        CueController* cue = nullptr;
        float target = 0.0f;
        bool right = true;
        Vec2 finger;
        int moves = 0;
    };
    auto aim = std::make_shared<Aim>();
    queue([this, aim] {
        engine::GameObject* white = find("WhiteBall");
        aim->cue = white ? white->getComponent<CueController>() : nullptr;
        if (aim->cue == nullptr || !aim->cue->cue) return fail("no cue on the table");
        // The cue is shown a quarter second after a turn starts.
        CueController* cue = aim->cue;
        insert(until([cue] { return cue->cue->activeInHierarchy() && cue->canShowControllers; }, 3.0f,
                     "the cue is not shown (a pocket call may be pending)"));
        return Next::Done;
    });
    queue([this, aim, targetOf = std::move(targetOf)] {
        // On failure targetOf has already set the error, and step() stops right after this return.
        if (!targetOf(aim->target)) return Next::Done;
        const Vec3 ball = find("WhiteBall")->transform().position();
        // A finger beside the cue ball, moved up or down: right of the ball turns the cue one way, left
        // the other.
        aim->right = ball.x < 3.0f;
        aim->finger = screenOf(ball + Vec3{aim->right ? 1.8f : -1.8f, 0.0f, 0.0f});
        insert(down(aim->finger));
        insert(frames(3));
        return Next::Done;
    });
    // One small move every frame, looking at the cue before each: the cue turns by the movement of
    // the frames its rotation step reads.
    queue([this, aim] {
        // Gives up after 6000 moves, about 100 seconds at 60 frames per second. No error is set
        // here; the check after the release reports a cue that is still off target.
        if (aim->moves >= 6000) return Next::Done;
        const float diff = wrapDegrees(aim->target - aim->cue->cue->transform().rotation().zAngleDegrees());
        if (std::fabs(diff) < 0.02f) return Next::Done;
        ++aim->moves;
        const float ad = std::fabs(diff);
        // Large moves far from the target and single pixels near it, to limit overshoot: 35
        // degrees off moves 40 pixels, 10 degrees 10, 3 degrees 2, half a degree 1.
        const float pixels = ad > 30.0f ? 40.0f : ad > 8.0f ? 10.0f : ad > 1.0f ? 2.0f : 1.0f;
        // Left of the ball the same finger movement turns the cue the opposite way, so the sign is
        // flipped there.
        const float dir = (diff > 0 ? 1.0f : -1.0f) * (aim->right ? 1.0f : -1.0f);
        aim->finger.y += dir * pixels;
        if (aim->finger.y < 20.0f || aim->finger.y > engine_.screenSize().y - 20.0f) {
            // Out of room on the screen: lift the finger and put it down again in the middle.
            insert(up(aim->finger));
            aim->finger.y = engine_.screenSize().y / 2;
            insert(down(aim->finger));
            insert(frames(3));
            // Again puts this step behind the three inserted ones without ending the frame; it
            // then measures the angle afresh.
            return Next::Again;
        }
        engine_.input().queueMove(1, aim->finger);
        return Next::Frame;
    });
    queue([this, aim] {
        insert(up(aim->finger));
        insert(frames(2));
        // Nested so that the angle is read after the release and two more frames. The tolerance of
        // 0.05 is wider than the 0.02 at which turning stops, which leaves room for a small change
        // on release.
        insert([this, aim] {
            const float angle = aim->cue->cue->transform().rotation().zAngleDegrees();
            if (std::fabs(wrapDegrees(aim->target - angle)) >= 0.05f)
                return fail("could not turn the cue to " + MatchLog::num(aim->target));
            if (log_) log_->emit("aim", "angle=" + MatchLog::num(angle, 2));
            return Next::Done;
        });
        return Next::Done;
    });
}

void TableHands::spin(Vec2 offset, bool hold) {
    queue([this, offset, hold] {
        engine::GameObject* small = find("CueSpinSmall");
        engine::GameObject* big = find("cueSpinBallBig");
        engine::GameObject* circle1 = find("Circle1");
        if (!small || !big || !circle1) return fail("no spin selector on the table");
        insertTap(screenOf(small->transform().position()));
        insert(frames(15));
        // Runs after the 15 frames given to opening, a quarter second at 60 per second, so
        // positions are read from the opened selector.
        insert([this, offset, hold, big, circle1] {
            if (!big->activeInHierarchy()) return fail("the spin selector did not open");
            // From wherever the marker is to the offset from the enlarged ball's centre.
            const Vec3 centre = big->transform().position();
            insertDrag(screenOf(circle1->transform().position()),
                       screenOf(centre + Vec3{offset.x, offset.y, 0.0f}), 10);
            // Closed with a tap on the darkened background, away from the enlarged ball.
            const Vec2 background = screenOf(centre + Vec3{-4.5f, -2.5f, 0.0f});
            // With hold, the closing tap is kept for finishHeld() and the selector stays open with
            // the marker already moved.
            std::vector<Step>& close = hold ? held_ : inserted_;
            close.push_back(down(background));
            close.push_back(up(background));
            close.push_back(frames(15));
            return Next::Done;
        });
        return Next::Done;
    });
}

void TableHands::shoot(int strength) {
    queue([this, strength] {
        engine::GameObject* knob = find("ShotPowerInd");
        engine::GameObject* end = find("PosEnd");
        auto* power = knob ? knob->getComponent<ShotPowerScript>() : nullptr;
        if (!power || !end) return fail("no power control on the table");
        engine::GameObject* white = find("WhiteBall");
        auto* cue = white ? white->getComponent<CueController>() : nullptr;
        insert(
            until([cue] { return cue && cue->cue && cue->cue->activeInHierarchy() && !cue->ballsInMovement; },
                  3.0f, "the table is not ready for a shot"));
        insert([this, strength, knob, end, cue] {
            const Vec3 rest = knob->transform().position();
            // Positive when the end lies below the rest position, as ShotPowerScript's clamp also
            // requires.
            const float travel = rest.y - end->transform().position().y;
            // Half a strength step past the wanted one, so the truncation lands on it; 50 pulls past the
            // end.
            const float pull =
                strength >= 50 ? travel + 0.3f : travel * (static_cast<float>(strength) + 0.5f) / 50.0f;
            insertDrag(screenOf(rest), screenOf(rest - Vec3{0.0f, pull, 0.0f}), 8);
            // A played shot shows as moving balls or as shouldShot being cleared again. Strength 0
            // never sets that flag, so the wait then ends at once.
            insert(until([cue] { return cue->ballsInMovement || !cue->shouldShot; }, 1.0f,
                         "the shot was not played"));
            return Next::Done;
        });
        return Next::Done;
    });
}

void TableHands::sayPhrase(int index) {
    queue([this, index] {
        engine::GameObject* button = find("ChatButton");
        auto* rect = button ? button->getComponent<engine::RectTransform>() : nullptr;
        if (rect == nullptr || !button->activeInHierarchy()) return fail("no chat button on the table");
        // These are canvas elements, so their position comes from RectTransform and not from the
        // camera as for table objects.
        insertTap(rect->canvasPosition());
        insert(frames(20));
        insert([this, index] {
            engine::GameObject* list = find("ChatMessagesList");
            if (list == nullptr) return fail("the phrase list did not open");
            int n = 0;
            for (auto* o : engine_.scene().objects()) {
                if (o->transform().parent() != &list->transform() || !o->activeInHierarchy()) continue;
                // Counts the active direct children of the list from zero in scene order: index 2
                // taps the third one shown.
                if (n++ != index) continue;
                auto* r = o->getComponent<engine::RectTransform>();
                if (r == nullptr) break;
                insertTap(r->canvasPosition());
                insert(frames(2));
                return Next::Done;
            }
            return fail("no phrase " + std::to_string(index) + " in the list");
        });
        return Next::Done;
    });
}

}  // namespace game
