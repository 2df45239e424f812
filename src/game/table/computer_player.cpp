#include "game/table/computer_player.h"

#include <chrono>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "game/core/game_manager.h"
#include "game/table/call_pocket_button_controller.h"
#include "game/table/cue_controller.h"
#include "game/table/lock_z_position.h"

namespace game {

namespace bp = brimvale::physics;

void ComputerPlayer::start() {
    picker_ = std::make_unique<ShotPicker>(level);
    hands_ = std::make_unique<TableHands>(engine::Engine::get(), GameManager::Instance().matchLog);
    rng_.seed(seed);
}

bool ComputerPlayer::pocketCallAsked() const {
    for (auto* o : scene().objects()) {
        auto* b = o->getComponent<CallPocketButtonController>();
        if (b != nullptr && o->activeInHierarchy()) return true;
    }
    return false;
}

bool ComputerPlayer::tableWantsMyShot(const CueController& cue) const {
    const GameManager& gm = GameManager::Instance();
    if (gm.iWon || gm.iLost || gm.playerDisconnected) return false;
    // Online the device that shoots is the one whose turn it is; offline both sides are this device's.
    if (!gm.offlineMode && !cue.isServer) return false;
    if (gm.offlineMode && offlineSide != 0 && gm.offlinePlayerTurn != offlineSide) return false;
    if (cue.ballsInMovement || !cue.canShowControllers) return false;
    return (cue.cue && cue.cue->activeInHierarchy()) || pocketCallAsked() || gm.hasCueInHand;
}

void ComputerPlayer::update() {
    if (!hands_) return;
    if (hands_->busy()) {
        // One step a frame, as the scenario runner drives them: each move is read by the frame after.
        hands_->step();
        if (!hands_->busy() && hands_->failed()) {
            if (onTrouble) onTrouble(hands_->error());
            hands_->reset();
        }
        return;
    }
    CueController* cue = GameManager::Instance().cueController.get();
    if (cue == nullptr || !tableWantsMyShot(*cue)) {
        pause_ = -1;
        // A phrase is said while the other player is at the table and no ball moves.
        if (cue != nullptr && phrase_ >= 0 && !cue->isServer && !cue->ballsInMovement &&
            !GameManager::Instance().offlineMode) {
            hands_->sayPhrase(phrase_);
            phrase_ = -1;
        }
        return;
    }
    // A person looks at the table a moment before shooting.
    if (pause_ < 0) pause_ = std::uniform_int_distribution<int>(40, 100)(rng_);
    if (pause_-- > 0) return;
    pause_ = -1;
    planShot();
}

void ComputerPlayer::planShot() {
    const GameManager& gm = GameManager::Instance();
    PickerTable table;
    table.rules = &gm;
    table.cuePower = gm.cuePower;
    table.cueBallInHand = gm.hasCueInHand;
    table.breakJudged = gm.ballsStriked;
    for (const auto& ref : gm.balls) {
        engine::GameObject* b = ref.get();
        // A potted ball stays an object (in the tray) but is out of play.
        auto* lz = b ? b->getComponent<LockZPosition>() : nullptr;
        if (b == nullptr || !b->activeInHierarchy() || (lz != nullptr && !lz->ballActive)) continue;
        const std::string& name = b->name();
        int number = 0;
        if (name.rfind("Ball", 0) == 0)
            number = std::atoi(name.c_str() + 4);
        else if (name != "WhiteBall")
            continue;
        const engine::Vec3 p = b->transform().position();
        table.balls.push_back({number, {p.x, p.y, p.z}, {}, {}});
    }
    const auto started = std::chrono::steady_clock::now();
    const PickedShot shot = picker_->perturb(picker_->pick(table, rng_), rng_);
    engine::log().debug(
        "computer player: shot chosen in {} ms ({} imagined)",
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count(),
        shot.simulations);

    if (pocketCallAsked()) hands_->callPocket(shot.calledPocket > 0 ? shot.calledPocket : 1);
    // In hand the cue shows only once the ball has been put down, where the shot wants it or where it is.
    if (gm.hasCueInHand)
        hands_->placeCueBall({static_cast<float>(shot.cueBall.x), static_cast<float>(shot.cueBall.y), 0.0f});
    hands_->aimAt(static_cast<float>(std::atan2(shot.direction.y, shot.direction.x) * 57.29577951308232));
    // Always set: the marker keeps the last shot's offset.
    hands_->spin({static_cast<float>(shot.spin.x), static_cast<float>(shot.spin.y)});
    hands_->shoot(shot.strength);
    if (chatChance > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < chatChance)
        phrase_ = std::uniform_int_distribution<int>(0, 3)(rng_);
    ++shots_;
    if (onShot) onShot(shot);
}

}  // namespace game
