/*
 * Holds delayed calls in an unsorted vector and finds the earliest due one by linear search. add
 * stamps each entry with a rising sequence number, which breaks ties between equal due times.
 * cancel and cancelAll only set a flag; run does the erasing, so a callback may add or cancel
 * calls mid-loop.
 */
#include "engine/core/timed_calls.h"

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

void TimedCalls::add(Component& owner, std::string name, double dueTime, float repeat,
                     std::function<void()> fn) {
    calls_.push_back(
        {&owner, owner.lifeToken(), std::move(name), dueTime, repeat, nextSeq_++, std::move(fn)});
}

void TimedCalls::cancel(const Component& owner, const std::string& name) {
    for (auto& c : calls_)
        if (c.owner == &owner && c.name == name) c.cancelled = true;
}

void TimedCalls::cancelAll(const Component& owner) {
    for (auto& c : calls_)
        if (c.owner == &owner) c.cancelled = true;
}

bool TimedCalls::pending(const Component& owner, const std::string& name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.owner == &owner && c.name == name && !c.cancelled && !c.ownerAlive.expired();
    });
}

void TimedCalls::run(double now) {
    // Repeatedly take the earliest due call, so a call that schedules another already-due call sees it run
    // in time order, and a cancellation made by one call stops the ones after it.
    for (;;) {
        calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                    [](const Call& c) { return c.cancelled || c.ownerAlive.expired(); }),
                     calls_.end());
        auto next = std::min_element(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (next == calls_.end() || next->due > now) return;
        // The function leaves the vector before it is called, because a callback that adds a call
        // may reallocate calls_.
        std::function<void()> fn;
        if (next->repeat > 0.0f) {
            fn = next->fn;
            // Steps from the due time, not from now, so lateness does not accumulate: due 1.0,
            // repeat 0.5 and now 2.2 fire three times and leave 2.5.
            next->due += next->repeat;
            next->seq = nextSeq_++;
        } else {
            fn = std::move(next->fn);
            calls_.erase(next);
        }
        fn();
    }
}

}  // namespace engine
