/*
 * Resumes coroutines and destroys their frames once they end or are stopped. start runs a routine
 * up to its first wait, and each later run resumes the entries whose wait has passed. Stopping
 * only marks an entry; sweep frees it, and that is put off while running_ is set so that no frame
 * or Entry disappears beneath the code using it. Time and frame number come from the caller, so
 * start and run must be given the same clock.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/log/log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the current exception to learn its type. Both handlers swallow it, so the
        // coroutine goes on to its final suspend and schedule finds it done.
        throw;
    } catch (const std::exception& e) {
        log().error("a routine ended with an exception: {}", e.what());
    } catch (...) {
        log().error("a routine ended with an unknown exception");
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine, double now, std::uint64_t frame) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->ownerAlive = owner.lifeToken();
    entry->handle = routine.release();
    if (!entry->handle) return 0;
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    // Copied first because resume may sweep, which deletes the entry if the routine finished
    // without waiting.
    RoutineHandle id = e.id;
    resume(e, now, frame);
    return id;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle) e->stopped = true;
    if (!running_) sweep();
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->owner == &owner) e->stopped = true;
    if (!running_) sweep();
}

std::size_t RoutineScheduler::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

bool RoutineScheduler::schedule(Entry& e, double now, std::uint64_t frame) {
    if (e.handle.done()) return false;
    RoutineWait& w = e.handle.promise().wait;
    if (!w.scheduled) {
        w.scheduled = true;
        // With now at 10.0, a wait of 0.5 falls due at 10.5. In frame 7, nextFrame stores 8, so a
        // run still in frame 7 leaves the routine suspended.
        if (w.kind == RoutineWait::Kind::Seconds) w.dueTime = now + w.seconds;
        if (w.kind == RoutineWait::Kind::NextFrame) w.frame = frame + 1;
    }
    return true;
}

bool RoutineScheduler::ready(const Entry& e, double now, std::uint64_t frame) {
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::None:
            return true;
        case RoutineWait::Kind::Seconds:
            return now >= w.dueTime;
        case RoutineWait::Kind::NextFrame:
            return frame >= w.frame;
        case RoutineWait::Kind::Until:
            return !w.predicate || w.predicate();
    }
    return true;
}

void RoutineScheduler::resume(Entry& e, double now, std::uint64_t frame) {
    // The old value is restored afterwards because a routine may start another one from inside
    // run; only the outermost call may sweep.
    bool wasRunning = running_;
    running_ = true;
    e.handle.promise().wait = RoutineWait{};
    e.handle.resume();
    running_ = wasRunning;
    if (!schedule(e, now, frame)) e.stopped = true;
    if (!running_) sweep();
}

void RoutineScheduler::run(double now, std::uint64_t frame) {
    running_ = true;
    // Index loop: routines started meanwhile are appended and wait for their own first wait to pass.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        if (e.ownerAlive.expired()) {
            e.stopped = true;
            continue;
        }
        if (!ready(e, now, frame)) continue;
        resume(e, now, frame);
    }
    running_ = false;
    sweep();
}

void RoutineScheduler::sweep() {
    auto dead = [](const std::unique_ptr<Entry>& e) { return e->stopped; };
    for (auto& e : entries_)
        if (e->stopped && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
}

}  // namespace engine
