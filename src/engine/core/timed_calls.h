// TimedCalls: calls by name that fire after a delay in game time ("invoke"), per component,
// cancellable by name or all together. Run by the Engine after update, in due order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Component;

class TimedCalls {
public:
    void add(Component& owner, std::string name, double dueTime, float repeat, std::function<void()> fn);
    void cancel(const Component& owner, const std::string& name);
    void cancelAll(const Component& owner);
    bool pending(const Component& owner, const std::string& name) const;
    // Runs every call due at or before `now`, earliest first; calls added meanwhile wait for the next run
    // unless they are already due.
    void run(double now);
    std::size_t size() const { return calls_.size(); }

private:
    struct Call {
        const Component* owner;
        std::weak_ptr<const bool> ownerAlive;
        std::string name;
        double due;
        float repeat;  // > 0: fires again every `repeat` seconds
        std::uint64_t seq;
        std::function<void()> fn;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace engine
