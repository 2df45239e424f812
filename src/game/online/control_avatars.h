// ControlAvatars: the matching screen's state that the session manager drives while an opponent is
// being found — whether the opponent is known (foundPlayer), whether the match will not happen
// (playerRejected) — and the screen operations the room notifications call. The screen registers
// itself as GameManager.controlAvatars. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class ControlAvatars : public engine::Component {
public:
    engine::Ref<engine::GameObject> longTimeMessage;
    engine::Ref<engine::GameObject> messageBubble;
    bool foundPlayer = false;
    bool playerRejected = false;
    // The screen's can't-play-now ending has been asked for (the opponent left after the reveal).
    bool endedWithOpponentGone = false;

    void awake() override;

    void hideLongTimeMessage();
    void playerDisconnected();
    void hideMessageBubble();
    // The opponent's app went to the background (true) or came back (false) during matching.
    void opponentPaused(bool paused);
};

}  // namespace game
