// ShotPicker: chooses a shot for a player the program plays (the computer opponent, brimvale-bot). It
// looks at the table as the player at it sees it, imagines candidate shots with the table's physics
// (simulated to rest) and judges each with the same rules the table applies, then returns the best
// one in the game's own terms: an aim direction, a power-control strength, a spin-marker offset, a
// pocket to call and, with the cue ball in hand, where to put it.
// `level` 1..3 sets how many candidates it tries and how far it looks (positional play at 3); how
// precisely a shot is then carried out is `perturb`'s job. Plain class; any thread, one call at a time.
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "engine/physics/shot_simulation.h"
#include "game/core/game_manager.h"

namespace game {

// The table as the player about to shoot finds it.
struct PickerTable {
    std::vector<brimvale::physics::BallState> balls;  // balls in play, the cue ball (number 0) among them
    const GameManager* rules = nullptr;               // the frame's rule state before the shot
    int cuePower = 0;                                 // power stat of the cue in use
    bool cueBallInHand = false;                       // the player may place the cue ball first
    bool breakJudged = true;                          // false: in hand means behind the head string
};

struct PickedShot {
    brimvale::physics::Vec3 cueBall;    // where the cue ball is (or is to be placed)
    brimvale::physics::Vec3 direction;  // unit aim in the table plane
    int strength = 30;                  // power-control steps, 1..50
    brimvale::physics::Vec3 spin;       // spin-marker offset inside the selector (x side, y height)
    int calledPocket = 0;               // 1..6 when the table asks for a call, else 0
    bool placeCueBall = false;          // cueBall is a placement the player makes before aiming
    double score = 0.0;                 // the judged value of the imagined outcome
    int simulations = 0;                // how many shots were imagined to choose it
};

class ShotPicker {
public:
    explicit ShotPicker(int level);

    PickedShot pick(const PickerTable& table, std::mt19937& rng) const;

    // The shot as a player of this level carries it out: aim, strength and spin off by a little.
    PickedShot perturb(const PickedShot& shot, std::mt19937& rng) const;

    // The impulse and its point that the table applies for `shot` (the same formulas as the cue).
    static brimvale::physics::ShotImpulse impulseOf(const PickedShot& shot, int cuePower);

    // The value of a shot's outcome for the player who took it: a won frame, a legal pot (more when a
    // next shot lies ready at level 3), a miss that passes the turn, a foul, a lost frame.
    // `calledPocket` is the pocket called for the shot (0: none).
    double judge(const PickerTable& table, const brimvale::physics::ShotResult& result,
                 int calledPocket) const;

    int level() const { return level_; }

private:
    struct Candidate {
        PickedShot shot;
        double difficulty = 0.0;
    };
    std::vector<Candidate> candidates(const PickerTable& table, const brimvale::physics::Vec3& cue) const;
    void evaluate(const PickerTable& table, PickedShot& shot, int& simulations) const;
    double readyShots(const PickerTable& table, const brimvale::physics::ShotResult& result) const;
    std::vector<brimvale::physics::Vec3> placements(const PickerTable& table, std::mt19937& rng) const;

    int level_;
};

}  // namespace game
