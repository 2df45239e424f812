/*
 * Turns a tap on a table button into either a random search or a challenge to a chosen friend. The
 * table and stake are written to GameManager before either path starts, since startRandomGame
 * takes no arguments and searches at the table recorded there.
 */
#include "game/menu/selected_tablu_button_clicked.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "game/core/game_manager.h"
#include "game/menu/init_menu_script.h"
#include "game/online/match_session.h"

namespace game {

void SelectedTabluButtonClicked::awake() {
    if (auto* b = gameObject().getComponent<engine::Button>()) {
        b->removeAllListeners();
        b->addListener([this] { startGame(); });
    }
}

void SelectedTabluButtonClicked::startGame() {
    GameManager& gm = GameManager::Instance();
    engine::log().info("Fee: {}  Coins: {}", fee, gm.coinsCount);
    // Coins equal to the fee are enough: 500 coins pass a fee of 500, 499 do not.
    if (gm.coinsCount < fee) {
        if (gm.dialog) gm.dialog->setActive(true);
        return;
    }
    const bool challenge = gm.inviteFriendActivated;
    gm.tableNumber = tableNumber;
    gm.payoutCoins = fee;
    InitMenuScript* menu = gm.initMenuScript.get();
    if (!challenge) {
        if (menu) menu->startRandomGame();
        return;
    }
    if (menu) menu->backToMenuFromTableSelect();
    // The challenge carries the fee first and then the table, so fee 500 at table 2 becomes
    // "500;2".
    const std::string message = std::to_string(fee) + ";" + std::to_string(tableNumber);
    if (menu && menu->session)
        menu->session->challengeFriend(gm.challengedFriendID, message);
    else
        engine::log().warn("challenge of {} ({}) not sent: no online session", gm.challengedFriendID,
                           message);
}

}  // namespace game
