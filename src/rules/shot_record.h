// ShotRecord: the rule state of one frame that the shot rules read and write — groups, tallies, the
// bookkeeping of the shot being played, the frame's result and the pocket calls. The game's GameManager
// is one (the table's components use its fields by these names); the room service keeps one per match
// to judge the shots it re-simulates. Plain data, no thread of its own.
#pragma once

#include <string>
#include <vector>

namespace brimvale::rules {

struct ShotRecord {
    bool callPocketBlack = false;
    bool callPocketAll = false;
    bool ownSolids = false;
    bool playersHaveTypes = false;
    bool firstBallTouched = false;
    bool wasFault = false;
    bool validPot = false;
    int validPotsCount = 0;
    std::string faultMessage;
    bool ballsStriked = false;
    std::vector<std::string> ballTouchBeforeStrike;
    bool iWon = false;
    bool iLost = false;
    int solidPoted = 0;
    int stripedPoted = 0;
    bool noTypesPotedStriped = false;
    bool noTypesPotedSolid = false;
    int ballTouchedBand = 0;
    int offlinePlayerTurn = 1;
    bool offlinePlayer1OwnSolid = true;
    int calledPocketID = 0;
};

}  // namespace brimvale::rules
