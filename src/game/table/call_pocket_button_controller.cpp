/*
 * Turns a tap on a pocket button into a called pocket: the number goes to the GameManager, the
 * marker is shown, the buttons are hidden and a match event is raised. start() has to run first,
 * since tapped() hides only the buttons collected there.
 */
#include "game/table/call_pocket_button_controller.h"

#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/table/cue_controller.h"

namespace game {

void CallPocketButtonController::start() {
    callPockets.clear();
    // The buttons are hidden while no call is asked for: look at every object, not only active ones.
    for (auto* o : scene().objects())
        if (o->tag() == "callPocket") callPockets.emplace_back(o);
}

void CallPocketButtonController::onPointerDown(const engine::PointerEvent&) {
    tapped();
}

void CallPocketButtonController::tapped() {
    GameManager& gm = GameManager::Instance();
    gm.calledPocketID = potNumber;
    gm.calledPocket = true;
    if (calledPocket) calledPocket->setActive(true);
    for (auto& b : callPockets) {
        if (!b) continue;
        if (auto* r = b->getComponent<engine::SpriteRenderer>()) r->color = {1, 1, 1, 0};
        b->setActive(false);
    }
    logMatch("call", "pocket=" + std::to_string(potNumber));
    // The event counts pockets from zero: button 3 sends 2, while calledPocketID keeps 3.
    if (CueController* cue = gm.cueController.get())
        cue->raise(MatchEvent::PocketCalled, std::int32_t{potNumber - 1});
}

}  // namespace game
