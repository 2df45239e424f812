// A practice frame as the menu opens it, played headless to its end with a ComputerPlayer in the
// person's seat: the computer plays only Player 2's turns, through the same table, and the frame
// ends with a winner.
#include <gtest/gtest.h>

#include "wiring/computer_frame.h"

namespace brimvale::wiring {
namespace {

TEST(PracticeFrame, APracticeFrameReachesAWinnerWithBothSidesShooting) {
    ComputerFrameOptions o;
    o.personLevel = 1;
    o.computerLevel = 2;
    o.seed = 3;
    const ComputerFrameResult r = playComputerFrame(o);
    EXPECT_TRUE(r.trouble.empty()) << r.trouble;
    EXPECT_NE(r.winner, 0) << "no winner after " << r.frames << " frames, " << r.shots[0] << " + "
                           << r.shots[1] << " shots";
    // Each seat shot, and only in its own turns.
    EXPECT_GE(r.shots[0], 1);
    EXPECT_GE(r.shots[1], 1);
    EXPECT_EQ(r.outOfTurn, 0);
}

}  // namespace
}  // namespace brimvale::wiring
