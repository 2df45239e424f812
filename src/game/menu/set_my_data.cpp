/*
 * Prepares the matching screen from GameManager's data; a missing reference skips only its own
 * step, and without a loaded avatar the picture already shown stays.
 */
#include "game/menu/set_my_data.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/online/control_avatars.h"

namespace game {

void SetMyData::MatchPlayer() {
    GameManager& gm = GameManager::Instance();
    if (name) name->text = gm.nameMy;
    if (gm.avatarMy && avatar) avatar->sprite = gm.avatarMy;
    if (controlAvatars)
        if (auto* reel = controlAvatars->getComponent<ControlAvatars>()) reel->reset();
}

void SetMyData::setBackButton(bool active) {
    if (backButton) backButton->setActive(active);
}

}  // namespace game
