// playComputerFrame: one practice frame played headless to its end, as the menu's practice entry opens
// it (the computer of `computerLevel` plays Player 2), with a second ComputerPlayer of `personLevel` in
// the person's seat (Player 1, who breaks). Used by the practice test and the levels measurement
// (bench/practice). Main thread; one at a time per process (the engine and GameManager are per process).
#pragma once

#include <cstdint>
#include <string>

namespace brimvale::wiring {

struct ComputerFrameOptions {
    int personLevel = 1;
    int computerLevel = 1;
    std::uint32_t seed = 1;        // the rack and both players' choices follow from it
    int maxFrames = 60 * 60 * 30;  // 30 minutes of game time at 60 frames a second
};

struct ComputerFrameResult {
    int winner = 0;         // 1 (the person's seat) or 2 (the computer); 0 when the frame did not end
    int shots[2] = {0, 0};  // shots played by each side
    int frames = 0;
    int outOfTurn = 0;    // shots a player started while it was the other side's turn
    std::string trouble;  // the first failure of either player's hands, if any
};

ComputerFrameResult playComputerFrame(const ComputerFrameOptions& options);

}  // namespace brimvale::wiring
