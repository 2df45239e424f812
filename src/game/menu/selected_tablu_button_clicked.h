// SelectedTabluButtonClicked: one table button of the table list. Its table number and entry fee are
// scene data. A tap checks the player's coins against the fee (too few: the not-enough-coins dialog),
// records the table in GameManager and starts the random-opponent search, or, with a challenge
// pending, sends the challenge instead. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace game {

class SelectedTabluButtonClicked : public engine::Component {
public:
    int tableNumber = 0;
    int fee = 0;

    // Installs startGame as the button's only click handler.
    void awake() override;
    void startGame();
};

}  // namespace game
