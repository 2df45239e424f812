// RoutineScheduler: owns started routines and resumes them when their wait is over.
// Run by the Engine once per frame after the timed calls.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    ~RoutineScheduler();
    // Runs the routine to its first wait, then keeps it until it ends or is stopped.
    RoutineHandle start(Component& owner, Routine routine, double now, std::uint64_t frame);
    void stop(RoutineHandle handle);
    void stopAll(const Component& owner);
    void run(double now, std::uint64_t frame);
    std::size_t size() const;

private:
    struct Entry {
        RoutineHandle id;
        const Component* owner;
        std::weak_ptr<const bool> ownerAlive;
        Routine::Handle handle;
        bool stopped = false;
    };
    // Fills in absolute times of a fresh wait; returns false when the routine has finished.
    static bool schedule(Entry& e, double now, std::uint64_t frame);
    static bool ready(const Entry& e, double now, std::uint64_t frame);
    void resume(Entry& e, double now, std::uint64_t frame);
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineHandle nextId_ = 1;
    bool running_ = false;
};

}  // namespace engine
