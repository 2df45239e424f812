/*
 * Turns the ball events of one eight-ball shot into flags and tallies on a ShotRecord, then judges
 * the shot from them. The record functions run in event order while the balls roll, and judge runs
 * once after them, since it reads what they left behind. The record is the only state. Apart from
 * the invalid-break path emptying the cushion list, nothing here resets firstBallTouched,
 * validPot, ballTouchedBand or the fault, so the caller has to do that between shots.
 */
#include "rules/shot_rules.h"

#include <algorithm>
#include <charconv>

#include "rules/foul_texts.h"

namespace brimvale::rules {

namespace {
// A later call replaces the earlier message, so a potted cue ball overrides a wrong first contact;
// judge depends on that text for the re-spot.
void foul(ShotRecord& gm, std::string_view text) {
    gm.wasFault = true;
    gm.faultMessage = text;
}
void tally(ShotRecord& gm, int n) {
    if (n < 8)
        ++gm.solidPoted;
    else if (n > 8)
        ++gm.stripedPoted;
}
void legalPot(ShotRecord& gm) {
    ++gm.validPotsCount;
    gm.validPot = true;
}
}  // namespace

std::optional<int> ShotRules::ballNumber(const std::string& tag) {
    // The prefix must be followed by something: "Ball12" gives 12, while "Ball" and "WhiteBall"
    // give nullopt.
    if (tag.rfind("Ball", 0) != 0 || tag.size() == 4) return std::nullopt;
    int n = 0;
    const char* first = tag.data() + 4;
    const char* last = tag.data() + tag.size();
    auto [ptr, ec] = std::from_chars(first, last, n);
    // Requiring the parse to end at the last character rejects tags such as "Ball3x".
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return n;
}

bool ShotRules::isObjectBallTag(const std::string& tag) {
    return tag.find("Ball") != std::string::npos && tag != "WhiteBall";
}

bool ShotRules::ownGroupCleared(const ShotRecord& gm) {
    return (gm.ownSolids && gm.solidPoted >= 7) || (!gm.ownSolids && gm.stripedPoted >= 7);
}

void ShotRules::recordFirstContact(ShotRecord& gm, int n) {
    if (gm.firstBallTouched) return;
    // Set even when the contact is a foul, so that a later correct contact cannot repair it.
    gm.firstBallTouched = true;
    // On an open table any ball, the 8-ball included, is a legal first contact.
    if (!gm.playersHaveTypes) return;
    if (ownGroupCleared(gm)) {
        if (n != 8) foul(gm, FoulTexts::failedToHit8Ball);
    } else if (!gm.ownSolids) {
        // The 8-ball counts as a wrong ball until the group is cleared: with six stripes down,
        // touching it first is still a foul.
        if (n <= 8) foul(gm, FoulTexts::failedToHitStriped);
    } else {
        if (n >= 8) foul(gm, FoulTexts::failedToHitSolid);
    }
}

void ShotRules::recordCushion(ShotRecord& gm, const std::string& ballTag) {
    if (ballTag.find("Ball") == std::string::npos) return;
    // Cushions touched before the first contact don't count towards the contact judge asks for.
    if (gm.firstBallTouched) ++gm.ballTouchedBand;
    if (ballTag != "WhiteBall") {
        auto& seen = gm.ballTouchBeforeStrike;
        // Each ball is listed once, because judge uses the list's size as the number of distinct
        // balls that reached a cushion.
        if (std::find(seen.begin(), seen.end(), ballTag) == seen.end()) seen.push_back(ballTag);
    }
}

void ShotRules::recordCueBallPot(ShotRecord& gm) {
    ++gm.ballTouchedBand;  // entering a pocket counts as a cushion contact
    foul(gm, FoulTexts::potedCueBall);
}

void ShotRules::recordObjectBallPot(ShotRecord& gm, int n, const std::string& pocketTag, bool isShooter) {
    ++gm.ballTouchedBand;
    if (n == 8)
        gm.iLost = true;  // a legal 8-ball also sets iWon below, and the judgement reads iWon first
    else if (n < 8)
        gm.noTypesPotedSolid = true;
    else
        gm.noTypesPotedStriped = true;

    // Off the judging device a pot updates only the tallies and the flags set above, never
    // validPot or iWon.
    if (!isShooter) {
        tally(gm, n);
        return;
    }
    const bool inCalledPocket = pocketTag == "Pot" + std::to_string(gm.calledPocketID);
    if (!gm.playersHaveTypes) {
        // iLost is already set above, so potting the 8-ball on an open table loses the frame.
        if (n == 8) return;
        legalPot(gm);
        tally(gm, n);
        return;
    }
    // Tested against the tally at this moment, so order within a shot matters. With solidPoted at
    // 6 and solids owned, Ball3 then Ball8 raises it to 7 and allows the win; Ball8 first only
    // sets iLost.
    if (ownGroupCleared(gm)) {
        if (n == 8) {
            if (!gm.callPocketBlack || inCalledPocket)
                gm.iWon = true;
            else
                gm.iLost = true;
        } else {
            tally(gm, n);
        }
        return;
    }
    const bool own = (gm.ownSolids && n < 8) || (!gm.ownSolids && n > 8);
    if (own) {
        // An own ball in the wrong pocket is still tallied, as it has left the table, but earns no
        // valid pot.
        if (!gm.callPocketAll || inCalledPocket) legalPot(gm);
        tally(gm, n);
        return;
    }
    if (n == 8) {
        gm.iLost = true;
        return;
    }
    tally(gm, n);
}

void ShotRules::recordSimulatedShot(ShotRecord& gm, const physics::ShotResult& result) {
    for (const physics::ShotEvent& ev : result.events) {
        switch (ev.kind) {
            case physics::ShotEvent::Kind::BallContact:
                // Ball 0 is the cue ball; contacts between object balls have no bearing on the
                // rules.
                if (ev.ball == 0) recordFirstContact(gm, ev.other);
                break;
            case physics::ShotEvent::Kind::Cushion:
                recordCushion(gm, ev.ball == 0 ? "WhiteBall" : "Ball" + std::to_string(ev.ball));
                break;
            case physics::ShotEvent::Kind::Pot:
                if (ev.ball == 0)
                    recordCueBallPot(gm);
                else
                    recordObjectBallPot(gm, ev.ball, "Pot" + std::to_string(ev.other), true);
                break;
        }
    }
}

std::optional<BallGroup> ShotRules::groupFromShot(const ShotRecord& gm, bool fault) {
    if (fault || gm.playersHaveTypes) return std::nullopt;
    if (gm.noTypesPotedSolid && !gm.noTypesPotedStriped) return BallGroup::Solids;
    if (gm.noTypesPotedStriped && !gm.noTypesPotedSolid) return BallGroup::Stripes;
    return std::nullopt;
}

void ShotRules::assignOffline(ShotRecord& gm, BallGroup group) {
    const bool solids = group == BallGroup::Solids;
    gm.playersHaveTypes = true;
    gm.ownSolids = solids;
    // If player 2 is at the table and takes solids, ownSolids becomes true and this becomes false.
    gm.offlinePlayer1OwnSolid = gm.offlinePlayerTurn == 1 ? solids : !solids;
}

ShotJudgement ShotRules::judge(ShotRecord& gm) {
    ShotJudgement j;
    if (gm.iWon) {
        if (gm.wasFault) {
            gm.iWon = false;
            j.result = ShotJudgement::Result::FrameLost;
        } else {
            j.result = ShotJudgement::Result::FrameWon;
        }
        return j;
    }
    if (gm.iLost) {
        j.result = ShotJudgement::Result::FrameLost;
        return j;
    }
    // Applies only until a break has been accepted or judged invalid, as both paths set
    // ballsStriked.
    if (!gm.ballsStriked && !gm.validPot && gm.ballTouchBeforeStrike.size() <= 3) {
        // Fewer than four distinct object balls reached a cushion and nothing was potted.
        gm.wasFault = true;
        gm.faultMessage = FoulTexts::invalidStrike;
        gm.ballsStriked = true;
        gm.ballTouchBeforeStrike.clear();
        j.breakJudged = true;
        j.invalidBreak = true;
        j.respot = ShotJudgement::Respot::BreakSpot;
        return j;
    }
    j.breakJudged = true;
    gm.ballsStriked = true;
    // Captured before the checks below add faults, so the group decision sees only fouls recorded
    // during the shot.
    j.groupCheckFault = gm.wasFault;
    j.shooterGroup = groupFromShot(gm, gm.wasFault);
    if (!gm.firstBallTouched) {
        gm.wasFault = true;
        if (gm.faultMessage.empty()) gm.faultMessage = FoulTexts::faultCueBallDidntStrike;
    }
    if (gm.firstBallTouched && gm.ballTouchedBand == 0) {
        gm.wasFault = true;
        if (gm.faultMessage.empty()) gm.faultMessage = FoulTexts::invalidShotNoBandContact;
    }
    // A plain miss also sets wasFault to pass the turn, but leaves faultMessage empty.
    if (!gm.validPot) gm.wasFault = true;
    if (gm.wasFault && gm.faultMessage == FoulTexts::potedCueBall) j.respot = ShotJudgement::Respot::Centre;
    return j;
}

}  // namespace brimvale::rules
