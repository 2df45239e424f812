/*
 * Connects the menu scene to the game manager and starts matches from it. awake publishes this
 * scene's objects in the manager, where other screens and the session can reach them. The start
 * methods then store the table, fee, mode and computer level there before a scene is loaded or a
 * room joined. Online actions need the session; without one they log a warning, while the menu and
 * offline play still work.
 */
#include "game/menu/init_menu_script.h"

#include <cassert>
#include <charconv>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mob_object_controller.h"
#include "game/core/game_manager.h"
#include "game/core/number_text.h"
#include "game/core/static_strings.h"
#include "game/menu/facebook_friends_menu.h"
#include "game/menu/set_my_data.h"
#include "game/online/match_session.h"

namespace game {

namespace {
// Returns the component, not its string. A null result covers both a missing object and an object
// without a text, so callers test once.
engine::Text* textOf(const engine::Ref<engine::GameObject>& o) {
    return o ? o->getComponent<engine::Text>() : nullptr;
}
void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void InitMenuScript::awake() {
    GameManager& gm = GameManager::Instance();
    gm.dialog = dialog;
    if (auto* t = textOf(videoRewardText)) t->text = "+" + std::to_string(StaticStrings::rewardForVideoAd);
    gm.tablesCanvas = tablesCanvas;
    gm.matchPlayerObject = matchPlayer;
    gm.backButtonMatchPlayers = backButtonMatchPlayers;
    if (auto* t = textOf(playerName)) t->text = gm.nameMy;
    gm.MatchPlayersCanvas = MatchPlayersCanvas;
    // Until the manager holds a picture, the one set in the scene stays.
    if (gm.avatarMy && playerAvatar)
        if (auto* img = playerAvatar->getComponent<engine::Image>()) img->sprite = gm.avatarMy;
    // Both counters are registered before the session is asked to refresh them, as those calls are
    // not given the text objects.
    gm.coinsTextMenu = coinsText;
    gm.coinsTextShop = coinsTextShop;
    if (session) {
        session->updateCoinsTextMenu();
        session->updateCoinsTextShop();
    } else {
        // Without a session (a menu on its own) the counters still show the coins, as the session would.
        for (auto* t : {textOf(coinsText), textOf(coinsTextShop)})
            if (t) t->text = formatCoins(gm.coinsCount);
    }
    gm.initMenuScript = this;
    if (fbFriendsMenu) gm.facebookFriendsMenu = fbFriendsMenu->getComponent<FacebookFriendsMenu>();
    if (StaticStrings::hideCoinsTabInShop) setActive(coinsTab, false);
}

void InitMenuScript::backToMenuFromTableSelect() {
    setActive(tablesCanvas, false);
    setActive(menuCanvas, true);
    setActive(gameTitle, true);
}

void InitMenuScript::showSelectTableScene(bool challengeFriend) {
    // An ordinary opening cancels a challenge left from before, so the next table choice is not
    // taken for an invitation. ChallengeFriend passes true to keep the flag it has just set.
    if (!challengeFriend) GameManager::Instance().inviteFriendActivated = false;
    if (StaticStrings::showAdOnSelectTableScene) ShowAdIfPresent();
    setActive(menuCanvas, false);
    setActive(tablesCanvas, true);
    setActive(gameTitle, false);
}

void InitMenuScript::playOffline() {
    GameManager& gm = GameManager::Instance();
    gm.tableNumber = 0;
    gm.offlineMode = true;
    gm.roomOwner = true;
    gm.computerLevel = 0;
    engine::Engine::get().scenes().load("GameScene");
}

void InitMenuScript::showPracticeDialog() {
    setActive(practiceDialog, true);
}

void InitMenuScript::playPractice(int level) {
    assert(level >= 1 && level <= 3 && "InitMenuScript::playPractice: the computer's levels are 1 to 3");
    playOffline();
    // Must come after playOffline, which resets the level to 0. In the opposite order a choice of
    // 3 would end up as 0.
    GameManager::Instance().computerLevel = level;
}

void InitMenuScript::switchUser() {
    GameManager& gm = GameManager::Instance();
    if (session)
        session->switchAccount();
    else
        engine::log().warn("switch of account: no online session; only the menu's state is reset");
    // The previous player's picture, data and coins are cleared before the login scene is
    // requested, so they do not carry over to the next account.
    gm.avatarMy = nullptr;
    gm.resetAllData();
    gm.coinsCount = 0;
    engine::Engine::get().scenes().load("LoginSplash");
}

void InitMenuScript::showChangeDialog() {
    // Clears the message a previous empty attempt may have left visible.
    setActive(tooShortText, false);
    setActive(changeDialog, true);
}

void InitMenuScript::changeUserName() {
    engine::log().info("Change Nickname");
    // A missing input field counts as an empty name and ends in the too-short message below.
    const engine::InputField* field =
        inputNewName ? inputNewName->getComponent<engine::InputField>() : nullptr;
    const std::string name = field ? field->text() : std::string();
    // The word is compared only when one is set. Otherwise an empty input would match it, closing
    // the dialog instead of showing the too-short message.
    if (!StaticStrings::addCoinsHackString.empty() && name == StaticStrings::addCoinsHackString) {
        // Coins change only on the server, for reasons it checks; a word typed into the game is not one.
        engine::log().warn("the hidden coins word grants nothing: coins are credited by the server only");
        setActive(changeDialog, false);
        return;
    }
    if (name.empty()) {
        // The dialog stays open so the player can try again. Only an empty name is refused here; a
        // single character passes.
        setActive(tooShortText, true);
        return;
    }
    setActive(changeDialog, false);
    if (!session) {
        engine::log().warn("nickname not changed: no online session");
        return;
    }
    const engine::Ref<InitMenuScript> self(this);
    // The label changes in the callback and not right away, so the old name stays until the
    // session reports back. The menu may be gone by then, hence the test of self.
    session->changeNickname(name, [self, name] {
        if (!self) return;
        if (auto* t = textOf(self->playerName)) t->text = name;
    });
}

void InitMenuScript::startQuickGame() {
    startRandomGame();
}

void InitMenuScript::startQuickGameTableNumer(int tableNumer, int fee) {
    GameManager& gm = GameManager::Instance();
    // Stored first because startRandomGame takes no arguments and works from the manager's values.
    gm.payoutCoins = fee;
    gm.tableNumber = tableNumer;
    startRandomGame();
}

// Takes the number from the first object named TextTableNumber and ignores later ones. The whole
// text must parse: "12" selects table 12, while "12a" stops at the letter, leaves ptr short of end
// and keeps the current table. Empty text, a leading space and a number too large for int are
// refused as well.
void InitMenuScript::setTableNumber() {
    for (auto* o : scene().objects()) {
        if (o->name() != "TextTableNumber") continue;
        const engine::Text* t = o->getComponent<engine::Text>();
        if (t == nullptr) return;
        int n = 0;
        const char* end = t->text.data() + t->text.size();
        auto [ptr, ec] = std::from_chars(t->text.data(), end, n);
        if (ec != std::errc{} || ptr != end) {
            engine::log().warn("table number '{}' is not a decimal number; table unchanged", t->text);
            return;
        }
        GameManager::Instance().tableNumber = n;
        return;
    }
}

void InitMenuScript::startRandomGame() {
    GameManager& gm = GameManager::Instance();
    // Undoes the offline mode a previous playOffline may have left in the manager.
    gm.offlineMode = false;
    // The match screen's entry is prepared, with its back button on, before the session starts
    // joining a room.
    if (gm.matchPlayerObject)
        if (auto* entry = gm.matchPlayerObject->getComponent<SetMyData>()) {
            entry->MatchPlayer();
            entry->setBackButton(true);
        }
    if (session)
        session->JoinRoomAndStartGame();
    else
        engine::log().warn("random match at table {}: no online session", gm.tableNumber);
}

}  // namespace game
