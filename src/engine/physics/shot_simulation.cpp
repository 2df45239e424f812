/*
 * Plays one shot on a freshly built table and logs contacts, pots and positions until the balls
 * sleep or the time limit is reached. shotFromSpeed prepares an impulse and its point, the form
 * simulateShot gives to ball 0 before stepping. After each step, contacts are read before
 * triggers, then potted bodies are removed and a sample may be taken. Events find their ball
 * through the user value set when its body was added.
 */
#include "engine/physics/shot_simulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/det_math.h"

namespace brimvale::physics {

namespace {
constexpr std::uint64_t kBallUserBase = 0xBA110000;
}

ShotImpulse shotFromSpeed(const Vec3& cue, double speed, double directionDeg, double side, double height) {
    const double a = directionDeg * std::numbers::pi / 180.0;
    const Vec3 dir{det::cos(a), det::sin(a), 0.0};
    const Vec3 up{0.0, 0.0, -1.0};
    const Vec3 right = cross(up, dir);
    // Depth comes from the table, not from cue.z, to match where ballDesc puts the ball; a
    // mismatch would add unwanted spin.
    const Vec3 c{cue.x, cue.y, table::kBallDepth};
    return {dir * (speed * table::kBallMass),
            c + right * (side * table::kBallRadius) + up * (height * table::kBallRadius)};
}

ShotResult simulateShot(const std::vector<BallState>& balls, const ShotImpulse& shot,
                        const ShotOptions& opt) {
    World world;
    table::addStandardTable(world);
    struct Entry {
        int number;
        BodyHandle body;
        bool onTable = true;
        Vec3 last;
        int cushions = 0;
    };
    std::vector<Entry> entries;
    for (const BallState& s : balls) {
        BodyDesc d =
            table::ballDesc(s.position.x, s.position.y, kBallUserBase + static_cast<std::uint64_t>(s.number));
        d.velocity = s.velocity;
        d.angularVelocity = s.angularVelocity;
        entries.push_back({s.number, world.addBody(d), true, d.position, 0});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.number < b.number; });
    // Returns null for a value that belongs to no ball. Its pointers stay valid because entries no
    // longer grows or is reordered.
    auto entryOf = [&](std::uint64_t user) -> Entry* {
        for (Entry& e : entries)
            if (kBallUserBase + static_cast<std::uint64_t>(e.number) == user) return &e;
        return nullptr;
    };
    ShotResult r;
    for (Entry& e : entries) {
        if (e.number == 0) {
            const Vec3 p{shot.point.x, shot.point.y, shot.point.z};
            world.applyImpulseAtPoint(e.body, shot.impulse, p);
        }
    }
    auto sample = [&](double time) {
        TrajectorySample s;
        s.time = time;
        for (const Entry& e : entries)
            if (e.onTable) s.positions.emplace_back(e.number, world.position(e.body));
        r.trajectory.push_back(std::move(s));
    };
    if (opt.trajectoryEvery > 0) sample(0.0);
    // Rounds up, so the limit can be overshot by part of a step: maxTime 1 and step 0.3 allow 4
    // steps, 1.2 seconds.
    const auto maxSteps = static_cast<std::uint64_t>(std::ceil(opt.maxTime / opt.step));
    std::uint64_t steps = 0;
    std::vector<BodyHandle> potted;
    while (!world.allAsleep() && steps < maxSteps) {
        world.step(opt.step);
        ++steps;
        // Multiplied rather than summed, so rounding does not build up and a sample from the last
        // step has exactly the time stored in timeToRest.
        const double now = static_cast<double>(steps) * opt.step;
        for (const ContactEvent& ev : world.contactEvents()) {
            Entry* a = entryOf(ev.a.userValue);
            if (!a) continue;
            if (ev.b.kind == ColliderRef::Kind::Static) {
                // Pocket jaws carry the same user value as the straight cushions, so touching one
                // counts too; statics with other values are ignored.
                if (ev.b.userValue == table::kCushionUserValue) {
                    ++a->cushions;
                    r.events.push_back({ShotEvent::Kind::Cushion, a->number, 0, steps});
                }
            } else if (Entry* b = entryOf(ev.b.userValue)) {
                r.events.push_back({ShotEvent::Kind::BallContact, std::min(a->number, b->number),
                                    std::max(a->number, b->number), steps});
                // Set once, by the first pair that includes ball 0; contacts between object balls
                // leave it empty.
                if (!r.firstContact) {
                    if (a->number == 0)
                        r.firstContact = b->number;
                    else if (b->number == 0)
                        r.firstContact = a->number;
                }
            }
        }
        // Removing a ball adds Exit events to the list being read: the potted balls leave after it.
        potted.clear();
        for (const TriggerEvent& ev : world.triggerEvents()) {
            if (ev.kind != TriggerEvent::Kind::Enter) continue;
            const std::uint64_t u = ev.trigger.userValue;
            // Pocket volumes carry base + 1 to base + 6, so the difference from the base is the
            // pocket number.
            if (u <= table::kPocketUserValueBase || u > table::kPocketUserValueBase + 6) continue;
            Entry* e = entryOf(ev.other.userValue);
            // Clearing onTable below prevents a second pot if the ball enters another volume in
            // the same step.
            if (!e || !e->onTable) continue;
            e->onTable = false;
            e->last = world.position(e->body);
            r.pots.push_back({e->number, static_cast<int>(u - table::kPocketUserValueBase), now});
            r.events.push_back(
                {ShotEvent::Kind::Pot, e->number, static_cast<int>(u - table::kPocketUserValueBase), steps});
            potted.push_back(e->body);
        }
        for (BodyHandle h : potted) world.removeBody(h);
        if (opt.trajectoryEvery > 0 && steps % static_cast<std::uint64_t>(opt.trajectoryEvery) == 0)
            sample(now);
    }
    r.steps = steps;
    r.rested = world.allAsleep();
    r.timeToRest = static_cast<double>(steps) * opt.step;
    // With a sample every 10 steps and rest at step 25, this adds the one at 25; at step 30 it
    // exists already.
    if (opt.trajectoryEvery > 0 && (r.trajectory.empty() || r.trajectory.back().time != r.timeToRest))
        sample(r.timeToRest);
    r.stateHash = world.stateHash();
    for (Entry& e : entries) {
        if (e.onTable) {
            e.last = world.position(e.body);
            // An unpotted ball lying beyond the nose lines by more than the tolerance is reported
            // off the table, without a pot record.
            e.onTable = table::insideCushions(e.last);
        }
        r.balls.push_back({e.number, e.last, e.onTable});
        r.cushions.emplace_back(e.number, e.cushions);
    }
    return r;
}

}  // namespace brimvale::physics
