// The seeded break built in Bullet 3.24 from the standard table's own colliders, for the benchmark.
// Single-threaded; one BulletBreak per run.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/physics/standard_table.h"

namespace brimvale::bench {

class BulletBreak {
public:
    explicit BulletBreak(const physics::table::BreakSetup& setup);
    ~BulletBreak();
    void step(double dt);
    bool allAsleep() const;
    // Balls resting outside the cushions while not fallen into a pocket, plus overlapping pairs.
    int unsound() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace brimvale::bench
