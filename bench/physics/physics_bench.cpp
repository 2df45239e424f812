// The seeded 16-ball break at 240 Hz on our physics and on Bullet 3.24 in one run: microseconds per
// step, CPU time to simulate the break to rest, and their ratio; then 10,000 random full-power breaks
// on our physics, counting balls that ended outside the table or overlapping (must be 0).
// Run: build/release/bench/physics/physics_bench   (add --quick for 1,000 random breaks)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "bullet_break.h"
#include "engine/physics/shot_simulation.h"

namespace {

namespace t = brimvale::physics::table;
using brimvale::physics::BodyHandle;
using brimvale::physics::World;

constexpr std::uint64_t kSeed = 1;
// 240 steps a second for 120 s, so 28,800 steps: the cap in both break benchmarks, which ends a
// run even if its balls never sleep.
constexpr int kMaxSteps = 240 * 120;

// CPU time of the whole process, summed over its threads. Time spent waiting for a processor is
// not in it, so other load on the machine disturbs it less than it would wall time.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// The break on our engine: the table, sixteen balls at the given positions, then the impulse on
// ball 0, the cue ball. BulletBreak takes the same BreakSetup, so both engines start from the same
// positions and the same strike.
struct BreakWorld {
    World world;
    explicit BreakWorld(const t::BreakSetup& b) {
        t::addStandardTable(world);
        BodyHandle cue{};
        for (std::size_t i = 0; i < 16; ++i) {
            const BodyHandle h = world.addBody(t::ballDesc(b.positions[i].x, b.positions[i].y, i));
            if (i == 0) cue = h;
        }
        world.applyImpulseAtPoint(cue, b.impulse, b.impulsePoint);
    }
};

// Totals kept in globals, because the benchmark library may call a function several times while it
// settles on an iteration count; the averages cover those trial calls too. For example, 0.05 s
// over 10,000 steps gives 5 us per step. With nothing run, both averages are 0.
struct Tally {
    double cpu = 0.0;
    long long steps = 0;
    long long breaks = 0;
    double perStepUs() const { return steps ? cpu / static_cast<double>(steps) * 1e6 : 0.0; }
    double perBreakMs() const { return breaks ? cpu / static_cast<double>(breaks) * 1e3 : 0.0; }
};
Tally gOurs, gBullet;

void BM_OursBreakToRest(benchmark::State& state) {
    const t::BreakSetup setup = t::seededBreak(kSeed);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<BreakWorld>(setup);
        state.ResumeTiming();
        // Read after the world is built, and the difference is taken before w is destroyed, so the
        // tally holds the stepping alone.
        const double c0 = cpuSeconds();
        int steps = 0;
        while (!w->world.allAsleep() && steps < kMaxSteps) {
            w->world.step(t::kFixedStep);
            ++steps;
        }
        gOurs.cpu += cpuSeconds() - c0;
        gOurs.steps += steps;
        ++gOurs.breaks;
        state.counters["steps"] = steps;
    }
    state.counters["us_per_step"] = gOurs.perStepUs();
}

void BM_BulletBreakToRest(benchmark::State& state) {
    const t::BreakSetup setup = t::seededBreak(kSeed);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<brimvale::bench::BulletBreak>(setup);
        state.ResumeTiming();
        const double c0 = cpuSeconds();
        int steps = 0;
        // Bullet's balls may never all deactivate: capped at two minutes of simulated time.
        while (!w->allAsleep() && steps < kMaxSteps) {
            w->step(t::kFixedStep);
            ++steps;
        }
        gBullet.cpu += cpuSeconds() - c0;
        gBullet.steps += steps;
        ++gBullet.breaks;
        state.counters["steps"] = steps;
        state.counters["unsound"] = w->unsound();
    }
    state.counters["us_per_step"] = gBullet.perStepUs();
}

BENCHMARK(BM_OursBreakToRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletBreakToRest)->Unit(benchmark::kMillisecond);

// Plays count breaks through simulateShot() and returns how many faults it found: balls off the
// table plus overlapping pairs. The seeds follow from i, so a run is repeatable and a printed seed
// names the break to replay. A break that did not rest is printed but adds nothing to the result.
// count must be above 0, as the averages divide by it.
int randomBreaks(int count) {
    int unsound = 0;
    long long pots = 0, steps = 0;
    double cpu = 0.0;
    for (int i = 0; i < count; ++i) {
        const auto seed = static_cast<std::uint64_t>(100000 + i);
        const t::BreakSetup b = t::seededBreak(seed);
        std::vector<brimvale::physics::BallState> balls;
        for (int n = 0; n < 16; ++n) balls.push_back({n, b.positions[static_cast<std::size_t>(n)], {}, {}});
        const double c0 = cpuSeconds();
        const auto r = brimvale::physics::simulateShot(balls, {b.impulse, b.impulsePoint});
        cpu += cpuSeconds() - c0;
        steps += static_cast<long long>(r.steps);
        pots += static_cast<long long>(r.pots.size());
        std::vector<brimvale::physics::Vec3> on;
        for (const auto& f : r.balls) {
            bool potted = false;
            for (const auto& p : r.pots) potted = potted || p.ball == f.number;
            if (potted) continue;
            // The depth is compared exactly: a ball still in play has to be at precisely
            // kBallDepth, so even a slight lift counts.
            if (!f.onTable || f.position.z != t::kBallDepth) {
                ++unsound;
                std::printf("  seed %llu: ball %d ended outside the table\n",
                            static_cast<unsigned long long>(seed), f.number);
            }
            on.push_back(f.position);
        }
        // Visits a pair once. The 1e-9 slack covers rounding for balls that just touch, two radii
        // apart.
        for (std::size_t a = 0; a < on.size(); ++a)
            for (std::size_t c = a + 1; c < on.size(); ++c)
                if (brimvale::physics::length(on[a] - on[c]) < 2 * t::kBallRadius - 1e-9) {
                    ++unsound;
                    std::printf("  seed %llu: two balls overlap\n", static_cast<unsigned long long>(seed));
                }
        if (!r.rested)
            std::printf("  seed %llu: did not come to rest\n", static_cast<unsigned long long>(seed));
    }
    std::printf(
        "random full-power breaks: %d, balls outside the table or overlapping: %d, pots per break %.2f\n",
        count, unsound, static_cast<double>(pots) / count);
    std::printf(
        "  ours, mean per random break (table set-up included): %.3f ms CPU, %.0f steps, %.3f us/step\n",
        cpu / count * 1e3, static_cast<double>(steps) / count, cpu / static_cast<double>(steps) * 1e6);
    return unsound;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nseeded break (seed %llu) to rest at 240 Hz:\n", static_cast<unsigned long long>(kSeed));
    std::printf("  ours:   %8.3f us/step  %8.3f ms CPU per break  (%lld steps)\n", gOurs.perStepUs(),
                gOurs.perBreakMs(), gOurs.breaks ? gOurs.steps / gOurs.breaks : 0);
    // Runs are capped at kMaxSteps, so this mean reaches the cap only if every run did, which is
    // what the note printed with it relies on.
    const long long bulletSteps = gBullet.breaks ? gBullet.steps / gBullet.breaks : 0;
    std::printf("  bullet: %8.3f us/step  %8.3f ms CPU per break  (%lld steps%s)\n", gBullet.perStepUs(),
                gBullet.perBreakMs(), bulletSteps,
                bulletSteps >= kMaxSteps ? ", stopped at 120 s: its balls never all slept" : "");
    // Our average is 0 when a benchmark filter left that benchmark out; the ratio is then skipped,
    // as it would divide by zero.
    if (gOurs.perStepUs() > 0)
        std::printf("  ratio (bullet / ours): %.1fx per step, %.1fx per break\n",
                    gBullet.perStepUs() / gOurs.perStepUs(), gBullet.perBreakMs() / gOurs.perBreakMs());
    // The exit code depends on the random breaks alone, not on the speeds measured above.
    return randomBreaks(quick ? 1000 : 10000) == 0 ? 0 : 1;
}
