// ComputerPlayer: a player the program plays at the table (brimvale-bot; the practice opponent).
// When it is this device's turn and the table takes a shot, it waits a natural pause, reads the table
// (balls, GameManager's rule state, cue ball in hand, a pocket call asked for), picks a shot with
// ShotPicker, carries it out with a level's imprecision and plays it through TableHands' touches.
// A component on an object of "GameScene"; main thread only, driven by its own update().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/core/component.h"
#include "game/table/shot_picker.h"
#include "game/table/table_hands.h"

namespace game {

class CueController;

class ComputerPlayer : public engine::Component {
public:
    // Set before the first frame. `level` 1..3; `seed` makes its choices repeatable.
    int level = 2;
    std::uint32_t seed = 1;
    // Offline, the side it plays (1 or 2, GameManager.offlinePlayerTurn); 0: every turn of this device.
    int offlineSide = 0;
    // How often (0..1) one of its shots is followed by a quick-chat phrase (said online, during the other
    // player's turn).
    double chatChance = 0.0;
    // Told of every shot it plays (for the program's summary) and of every hands' failure.
    std::function<void(const PickedShot&)> onShot;
    std::function<void(const std::string&)> onTrouble;

    void start() override;
    void update() override;

    int shotsPlayed() const { return shots_; }

private:
    bool tableWantsMyShot(const CueController& cue) const;
    bool pocketCallAsked() const;
    void planShot();

    std::unique_ptr<ShotPicker> picker_;
    std::unique_ptr<TableHands> hands_;
    std::mt19937 rng_;
    int pause_ = -1;  // frames still to wait before the next shot; -1: not waiting
    int shots_ = 0;
    int phrase_ = -1;  // the quick-chat phrase to say once the other player is at the table; -1: none
};

}  // namespace game
