// SetMyData: the entry of the matching screen. MatchPlayer fills in the player's own name and avatar
// and restarts the matching screen (ControlAvatars::reset) for a new search; setBackButton shows or
// hides its back button. Called by the random-opponent join and by an accepted invitation.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class SetMyData : public engine::Component {
public:
    engine::Ref<engine::Image> avatar;
    engine::Ref<engine::Text> name;
    engine::Ref<engine::GameObject> matchCanvas;
    engine::Ref<engine::GameObject> controlAvatars;
    engine::Ref<engine::GameObject> backButton;

    void MatchPlayer();
    void setBackButton(bool active);
};

}  // namespace game
