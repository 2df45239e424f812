/*
 * Builds and updates the panel of ball pictures. Until showPotedBalls fills balls, hidePotedBall
 * only notes which balls are gone; the build then leaves those out. Afterwards a pot stores its
 * number and starts an animation, whose event reaches BallUIController and from there
 * moveOtherBalls, which reads the stored number to close the gap. Ball indices start at 0: solids
 * are 0 to 6, stripes 8 to 14, and index 7 gets no picture.
 */
#include "game/match/poted_balls_gui_controller.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"

namespace game {

namespace {
bool contains(const std::vector<int>& v, int k) {
    return std::find(v.begin(), v.end(), k) != v.end();
}
}  // namespace

void PotedBallsGUIController::start() {
    parent = scene().find("PotedBallsGUI");
}

void PotedBallsGUIController::showPotedBalls(bool ownSolidValue) {
    GameManager& gm = GameManager::Instance();
    ownSolid = ownSolidValue;
    if (!gm.offlineMode) gm.ownSolids = ownSolidValue;
    potedBallsVisible = true;
    // A non-empty balls marks the panel as built for hidePotedBall and moveOtherBalls, and every
    // index from 0 to 14 becomes valid before addBall writes to it.
    balls.assign(15, {});
    if (ballsTypeMessage) {
        ballsTypeMessage->setActive(true);
        // Offline, the player at the table has solids when both comparisons agree: on player 1's
        // turn if player 1 has solids, on the other player's turn if player 1 has not.
        const bool playerHasSolids =
            gm.offlineMode ? ((gm.offlinePlayerTurn == 1) == gm.offlinePlayer1OwnSolid) : ownSolid;
        if (playerHasSolids)
            if (auto* c = ballsTypeMessage->getComponent<ChangeBallsMessageText>()) c->changeSprite();
        if (auto* a = ballsTypeMessage->getComponent<engine::Animator>()) a->play("BallsMessageAnimation");
    }
    // Solids are laid from the outer end inwards, so the count starts at the number missing. With
    // two gone and addPos 2.3, own solids run from -5.3 + 1.0 = -4.3 to -2.3, keeping the inner
    // end fixed. Stripes start at the inner end, so their count begins at 0.
    cc = static_cast<int>(removedBallsSolid.size());
    for (int i = 0; i < 7; ++i) addBall(false, i);
    cc = 0;
    for (int i = 0; i < 7; ++i) addBall(true, i);
    logMatch("panel", std::string("built left=") + (ownSolid ? "solids" : "stripes") + " shown=" +
                          std::to_string(14 - removedBallsSolid.size() - removedBallsStriped.size()));
}

void PotedBallsGUIController::addBall(bool isRight, int i) {
    if (!iconTemplate) return;
    engine::GameObject& copy = scene().instantiate(*iconTemplate);
    copy.setActive(true);
    const int k = isRight ? 14 - i : i;
    if (contains(removedBallsSolid, k) || contains(removedBallsStriped, k)) {
        balls[k] = &copy;
        copy.setActive(false);
        return;
    }
    // Stripe pictures are taken from the end of the list; with 15 sprites the index equals k. An
    // index outside the list leaves the copy's sprite as it was.
    const int spriteIndex = isRight ? static_cast<int>(sprite.size()) - 1 - i : i;
    if (auto* r = copy.getComponent<engine::SpriteRenderer>())
        if (spriteIndex >= 0 && spriteIndex < static_cast<int>(sprite.size()))
            r->sprite = sprite[spriteIndex];
    balls[k] = &copy;
    const engine::Vec3 base = parent ? parent->transform().position() : engine::Vec3{};
    copy.setParentLater(parent.get(), true);
    const float c = 0.5f * static_cast<float>(cc);
    float dx;
    // isRight selects the stripes, not a side: when ownSolid is false the offsets are mirrored and
    // stripes go to the left.
    if (ownSolid)
        dx = isRight ? addPos + c : -3.0f - addPos + c;
    else
        dx = isRight ? -addPos - c : 3.0f + addPos - c;
    copy.transform().setPosition({base.x + dx, base.y, base.z});
    ++cc;
}

void PotedBallsGUIController::hidePotedBall(int i) {
    potedBallNumber = i;
    if (balls.empty()) {
        if (i < 7)
            removedBallsSolid.push_back(i);
        else if (i >= 8)
            removedBallsStriped.push_back(i);
        return;
    }
    if (i < 0 || i >= 15 || !balls[i]) return;
    logMatch("panel", "hide ball=" + std::to_string(i + 1));
    if (auto* a = balls[i]->getComponent<engine::Animator>()) a->play("PotedBallsGUIAnimation");
}

void PotedBallsGUIController::moveOtherBalls() {
    const int p = potedBallNumber;
    if (balls.empty()) return;
    auto shift = [this](int index, float dx) {
        if (index < 0 || index >= 15 || !balls[index]) return;
        engine::Vec3 pos = balls[index]->transform().position();
        balls[index]->transform().setPosition({pos.x + dx, pos.y, pos.z});
    };
    if (p < 7) {
        // Lower indices lie further out in both groups, so only those below p move, by one spacing
        // of 0.5 towards the middle.
        for (int i = p - 1; i >= 0; --i) shift(i, ownSolid ? 0.5f : -0.5f);
    } else {
        for (int i = p - 1; i >= 8; --i) shift(i, ownSolid ? -0.5f : 0.5f);
    }
}

void BallUIController::start() {
    if (auto* o = scene().find("PotedBallsGUI")) cont = o->getComponent<PotedBallsGUIController>();
}

void BallUIController::moveOthersAfterPot() {
    if (cont) cont->moveOtherBalls();
}

bool BallUIController::onAnimationEvent(const std::string& functionName) {
    // Returning false for other names tells the caller that the event was not handled here.
    if (functionName != "moveOthersAfterPot") return false;
    moveOthersAfterPot();
    return true;
}

void ChangeBallsMessageText::changeSprite() {
    if (auto* r = gameObject().getComponent<engine::SpriteRenderer>()) r->sprite = other;
}

}  // namespace game
