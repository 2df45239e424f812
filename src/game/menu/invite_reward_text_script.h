// InviteRewardTextScript: on the text of the menu's invite button. When created it writes what an
// invited friend earns the player ("Invite Friend", then the reward in coins on a second line).
// Main thread only.
#pragma once

#include "engine/core/component.h"

namespace game {

class InviteRewardTextScript : public engine::Component {
public:
    void awake() override;
};

}  // namespace game
