// ShotRules: the eight-ball rules of one shot as plain functions on the rule record — the bookkeeping
// the ball events do while the balls roll (first contact, cushion contacts, pots) and the judgement once
// they rest. The game's CueController and LockZPosition call these and then do what a decision asks of
// the table (sounds, animations, events, the cue-ball re-spot); the room service's verifier calls them
// on its own record. No engine objects here; any thread, one record per caller.
#pragma once

#include <optional>
#include <string>

#include "engine/physics/shot_simulation.h"
#include "rules/shot_record.h"

namespace brimvale::rules {

enum class BallGroup { Solids, Stripes };

// What checkShot decided, for the table to carry out.
struct ShotJudgement {
    enum class Result {
        FrameWon,   // legal 8-ball: the shooter wins (online the opponent is sent 19)
        FrameLost,  // 8-ball illegal, or legal with a foul: the shooter loses (online 20)
        Continue,   // the frame goes on; wasFault says whether the turn passes
    };
    enum class Respot { None, BreakSpot, Centre };

    Result result = Result::Continue;
    Respot respot = Respot::None;
    bool breakJudged = false;  // the judgement marked the break as judged (online 18)
    bool invalidBreak = false;
    // The fault flag with which checkBallsTypes is to run (nullopt: the judgement skips it), and the
    // group that call will give the shooter (nullopt: the table stays as it is).
    std::optional<bool> groupCheckFault;
    std::optional<BallGroup> shooterGroup;
};

class ShotRules {
public:
    // Ball number from a tag "Ball<n>"; nullopt for any other tag (the cue ball, cushions, pockets).
    static std::optional<int> ballNumber(const std::string& tag);
    static bool isObjectBallTag(const std::string& tag);
    // The shooter's own group is cleared (all seven of it potted).
    static bool ownGroupCleared(const ShotRecord& gm);

    // The cue ball touched object ball `n` (shooter's device). Only the first contact of a shot counts.
    static void recordFirstContact(ShotRecord& gm, int n);
    // A ball (cue ball included) touched a cushion.
    static void recordCushion(ShotRecord& gm, const std::string& ballTag);
    // The cue ball entered a pocket.
    static void recordCueBallPot(ShotRecord& gm);
    // Object ball `n` entered the pocket tagged `pocketTag`; `isShooter` on the device that judges.
    static void recordObjectBallPot(ShotRecord& gm, int n, const std::string& pocketTag, bool isShooter);

    // The ball events of a simulated shot fed through the bookkeeping above, in the order the table's
    // components see them, on the shooter's device: the look-ahead of the computer player and the room
    // service's re-simulation record a shot as the table does.
    static void recordSimulatedShot(ShotRecord& gm, const physics::ShotResult& result);

    // The group a shot gives its player (checkBallsTypes steps 1-2), or nullopt: a foul, groups already
    // set, or both or neither group went in. Does not change the record.
    static std::optional<BallGroup> groupFromShot(const ShotRecord& gm, bool fault);
    // Offline assignment: the player at the table takes `group`; sets playersHaveTypes, ownSolids and
    // offlinePlayer1OwnSolid.
    static void assignOffline(ShotRecord& gm, BallGroup group);

    // checkShot on the shooter's device: judges the shot at rest and updates the record. Group
    // assignment is decided here (shooterGroup) and applied by the caller, which owns the panel.
    static ShotJudgement judge(ShotRecord& gm);
};

}  // namespace brimvale::rules
