/*
 * Builds the invite button's two-line label once, at awake, from the reward in StaticStrings; an
 * object without a Text is left alone.
 */
#include "game/menu/invite_reward_text_script.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/core/static_strings.h"

namespace game {

void InviteRewardTextScript::awake() {
    if (auto* t = gameObject().getComponent<engine::Text>())
        t->text =
            "Invite Friend\nand get " + std::to_string(StaticStrings::rewardCoinsForFriendInvite) + " coins";
}

}  // namespace game
