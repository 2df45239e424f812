// The verification worker's cost, side by side: a shot fed through MatchVerifier (decode-free: rack,
// cue ball in hand, strike, the shooter's judgement events, final snapshot, hand-over) against the
// bare physics of the same shot, for a full-power break and a soft opening shot. The counters give
// the CPU per verified shot and, at the shot rate of a bot match (ShotsPerMinute), per match-minute.
#include <benchmark/benchmark.h>

#include <vector>

#include "protocol/match_events.h"
#include "server/realtime/match_verifier.h"

namespace {

using namespace brimvale;
using protocol::MatchEvent;
namespace table = physics::table;

// Shots per minute of game time in a two-bot match (21 shots in about 290 s of game time, measured
// with brimvale-bot --speed 16 against brimvale-server).
constexpr double kShotsPerMinute = 4.3;

struct Shot {
    protocol::VectorArray rack;
    protocol::Vector3f cue;
    protocol::VectorArray strike;
    std::vector<physics::BallState> balls;
};

protocol::Vector3f f(const physics::Vec3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

Shot makeShot(double speed) {
    Shot s;
    const auto slots = table::rackSlots();
    for (int n = 1; n <= 15; ++n) {
        s.rack.push_back(f(slots[static_cast<std::size_t>(n - 1)]));
        s.balls.push_back({n, {s.rack.back().x, s.rack.back().y, table::kBallDepth}, {}, {}});
    }
    s.cue = {-3.5f, static_cast<float>(slots[0].y), static_cast<float>(table::kBallDepth)};
    s.balls.insert(s.balls.begin(), physics::BallState{0, {s.cue.x, s.cue.y, table::kBallDepth}, {}, {}});
    const physics::ShotImpulse shot =
        physics::shotFromSpeed({s.cue.x, s.cue.y, s.cue.z}, speed, 0.0, 0.0, 0.0);
    s.strike = {f(shot.impulse), f(shot.point)};
    return s;
}

void perMatchMinute(benchmark::State& state) {
    state.counters["cpu_per_shot_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_per_match_minute_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3 / kShotsPerMinute,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VerifyShot(benchmark::State& state) {
    const Shot s = makeShot(static_cast<double>(state.range(0)));
    const protocol::VectorArray final(protocol::kBallStatesLength);
    for (auto _ : state) {
        server::MatchVerifier v(1);
        v.onEvent(1, static_cast<std::uint8_t>(MatchEvent::RackPositions), s.rack);
        v.onEvent(1, static_cast<std::uint8_t>(MatchEvent::HandMoved), s.cue);
        v.onEvent(1, static_cast<std::uint8_t>(MatchEvent::Strike), s.strike);
        v.onEvent(1, static_cast<std::uint8_t>(MatchEvent::FinalBallStates), final);
        auto found = v.onEvent(1, static_cast<std::uint8_t>(MatchEvent::PassTurn), protocol::Vector3f{});
        benchmark::DoNotOptimize(found);
    }
    perMatchMinute(state);
}

void BM_PhysicsOnly(benchmark::State& state) {
    const Shot s = makeShot(static_cast<double>(state.range(0)));
    physics::ShotOptions options;
    options.maxTime = 120.0;
    const physics::ShotImpulse shot{{s.strike[0].x, s.strike[0].y, s.strike[0].z},
                                    {s.strike[1].x, s.strike[1].y, s.strike[1].z}};
    for (auto _ : state) {
        auto r = physics::simulateShot(s.balls, shot, options);
        benchmark::DoNotOptimize(r);
    }
    perMatchMinute(state);
}

}  // namespace

// Speeds in units/s: 31 a full-power break, 8 a soft opening shot.
BENCHMARK(BM_VerifyShot)->Arg(31)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsOnly)->Arg(31)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
