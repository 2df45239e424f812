/*
 * Runs one panel in two scenes, with isGameScene choosing between quick chat at the table and the
 * winner screen with its results, sharing and rematch. Taps go out through raiseMatchEvent, and
 * the opponent's events come back through OnEvent, which awake subscribes to the match room.
 * sentRematch and rematchRequest record who has asked; a device opens the new table once both
 * sides have. A request made while this panel is still at the table reaches the winner screen
 * through GameManager. Leaving for a rematch or the menu drops the subscription, so a late event
 * can't act on a panel being left.
 */
#include "game/match/winner_controller_script.h"

#include <random>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mob_object_controller.h"
#include "game/core/game_manager.h"
#include "game/core/number_text.h"
#include "game/core/static_strings.h"
#include "game/match/match_log.h"
#include "game/online/match_session.h"
#include "game/table/cue_controller.h"
#include "platform/social/social_network.h"

namespace game {

namespace {
// The generator is static, so it is seeded once and each call draws a further 64-bit number.
std::string newShareReference() {
    static std::mt19937_64 random{std::random_device{}()};
    return "share-" + std::to_string(random());
}
}  // namespace

namespace {
// The first child with a Text wins over the object's own Text; the result is null if there is
// neither, so callers test it.
engine::Text* firstChildText(engine::GameObject& o) {
    for (auto* c : o.children())
        if (auto* t = c->getComponent<engine::Text>()) return t;
    return o.getComponent<engine::Text>();
}
}  // namespace

void WinnerControllerScript::awake() {
    MatchRoom* room = GameManager::Instance().matchRoom;
    if (room == nullptr) return;
    // The callback holds a bare this, so handler_ has to be reset before the component goes;
    // onDestroy does that.
    handler_ = room->addHandler(
        [this](MatchEvent code, const MatchPayload& p, int sender) { OnEvent(code, p, sender); });
}

void WinnerControllerScript::onDestroy() {
    removeOnEventCall();
}

void WinnerControllerScript::removeOnEventCall() {
    handler_.reset();
}

void WinnerControllerScript::start() {
    GameManager& gm = GameManager::Instance();
    audioSources.clear();
    for (auto* a : gameObject().getComponents<engine::AudioSource>()) audioSources.emplace_back(a);
    if (gm.playerDisconnected) {
        gm.playerDisconnected = false;
        if (!isGameScene && rematchButton) rematchButton->setActive(false);
    }
    if (!isGameScene) {
        if (gm.matchRoom) gm.matchRoom->setBackgroundTimeout(0.0f);
        if (gm.coinsCount < gm.payoutCoins && rematchButton) rematchButton->setActive(false);
        if (reardShareText)
            if (auto* t = reardShareText->getComponent<engine::Text>())
                t->text = "+" + std::to_string(StaticStrings::rewardCoinsForShareViaFacebook);
        if (StaticStrings::showAdOnGameOverScene) ShowAdIfPresent();
        if (!loggedInWithFacebook() && shareButton) shareButton->setActive(false);
        // A request that came before this screen opened counts: its sender will not ask again.
        rematchRequest = gm.opponentAskedRematch;
        // Used up here, so that it can't count as a request again after the next match.
        gm.opponentAskedRematch = false;
        sentRematch = false;
        if (rematchRequest && gm.coinsCount >= gm.payoutCoins)
            showBubble(oppoMessageBubble, StaticStrings::IWantPlayAgain);
        const engine::Ref<engine::GameObject>& winner = gm.iWon ? myObject : opponentObject;
        if (winner)
            if (auto* a = winner->getComponent<engine::Animator>()) a->play("WinnerOpponentAnimation");
        const std::size_t sound = gm.iWon ? 0 : 1;
        if (sound < audioSources.size() && audioSources[sound]) audioSources[sound]->play();
        // Both players report the winner; the server pays the pot once the two reports agree.
        if (session) session->reportMatchResult(gm.iWon);
        if (gm.avatarMy && myImage) myImage->sprite = gm.avatarMy;
        if (gm.avatarOpponent && oppoImage) oppoImage->sprite = gm.avatarOpponent;
        if (myName) myName->text = gm.nameMy;
        if (oppoText) oppoText->text = gm.nameOpponent;
        // The prize is twice payoutCoins: 500 is formatted as 1000. The cast comes before the
        // doubling, so the product is formed in long long.
        if (prizeText)
            if (auto* t = prizeText->getComponent<engine::Text>())
                t->text = formatPrize(static_cast<long long>(gm.payoutCoins) * 2);
    }
    for (const auto& phrase : StaticStrings::chatMessages) addButton(phrase);
    // ownedChats is searched for the pack index in quotes, so pack 1 looks for '1' and isn't
    // matched by an entry '11'.
    for (std::size_t i = 0; i < StaticStrings::chatMessagesExtended.size(); ++i)
        if (gm.ownedChats.find("'" + std::to_string(i) + "'") != std::string::npos)
            for (const auto& phrase : StaticStrings::chatMessagesExtended[i]) addButton(phrase);
}

void WinnerControllerScript::addButton(const std::string& phrase) {
    // Recorded before the template test, so phrases() is complete even where no buttons are built.
    phrases_.push_back(phrase);
    if (!ChatMessageButtonTemplate) return;
    engine::GameObject& b = scene().instantiate(*ChatMessageButtonTemplate, ChatMessagesList.get());
    b.setActive(true);
    b.transform().setLocalScale({1, 1, 1});
    if (auto* t = firstChildText(b)) t->text = phrase;
    if (auto* button = b.getComponent<engine::Button>()) {
        button->removeAllListeners();
        // phrase is captured by copy, because the listener runs later, when the caller's reference
        // may be gone.
        button->addListener([this, phrase] { SendMessageEvent(phrase); });
    }
}

void WinnerControllerScript::playDialog(const char* clip) {
    if (!ChatMessagesObject) return;
    if (auto* a = ChatMessagesObject->getComponent<engine::Animator>()) a->play(clip);
}

void WinnerControllerScript::sendMessageButton() {
    playDialog("showMessagesDialog");
    messageDialogVisible = true;
}

void WinnerControllerScript::showBubble(const engine::Ref<engine::GameObject>& bubble,
                                        const std::string& text) {
    if (!bubble) return;
    bubble->setActive(true);
    if (auto* t = firstChildText(*bubble)) t->text = text;
}

void WinnerControllerScript::SendMessageEvent(const std::string& text) {
    raiseMatchEvent(MatchEvent::ChatPhrase, text);
    playDialog("hideMessageDialog");
    messageDialogVisible = false;
    logMatch("chat", "me " + MatchLog::quoted(text));
    // The own bubble appears only at the table. Cancelling the earlier timer restarts the six
    // seconds: after phrases at 0 s and 4 s the bubble hides at 10 s, not at 6 s.
    if (isGameScene) {
        showBubble(myMessageBubble, text);
        cancelInvoke("hideMyMessageBubble");
        invoke("hideMyMessageBubble", 6.0f, [this] { hideMyMessageBubble(); });
    }
}

// Asking first only sends and waits; OnEvent opens the table when the opponent's request arrives.
// If the opponent asked before, the request goes out as the answer that makes the other device
// open, and this one opens at once. When both ask together, each receives the other's request with
// sentRematch set, so both open without a further message.
void WinnerControllerScript::sendRematchRequest() {
    if (!rematchRequest) {
        sentRematch = true;
        raiseMatchEvent(MatchEvent::RematchRequest, std::int32_t{1});
        showBubble(myMessageBubble, StaticStrings::IWantPlayAgain);
        if (rematchButton) rematchButton->setActive(false);
        return;
    }
    raiseMatchEvent(MatchEvent::RematchRequest, std::int32_t{1});
    if (rematchButton) rematchButton->setActive(false);
    openRematchTable();
}

// Both players asked: the table opens again, and this player pays the new match's stake, as at a table
// opened from the matching screen.
void WinnerControllerScript::openRematchTable() {
    GameManager::Instance().resetAllData();
    if (session) session->payEntryFee();
    engine::Engine::get().scenes().load("GameScene");
    // sentRematch may still be set, so without this a second request arriving before the scene
    // goes would open the table and pay the fee again.
    removeOnEventCall();
}

void WinnerControllerScript::loadMenuScene() {
    GameManager& gm = GameManager::Instance();
    engine::Engine::get().scenes().load("Menu");
    if (gm.matchRoom) gm.matchRoom->setBackgroundTimeout(0.0f);
    // The opponent is reached through the room, so this goes out before leaveRoom below;
    // offlineMode is also read before resetAllData.
    if (!gm.offlineMode) raiseMatchEvent(MatchEvent::LeftWinnerScreen, std::int32_t{1});
    removeOnEventCall();
    if (auto* cue = gm.cueController.get()) cue->removeOnEventCall();
    if (session) {
        session->leaveRoom();
        session->clearRoomOwner();
    }
    gm.roomOwner = false;
    gm.resetAllData();
}

bool WinnerControllerScript::loggedInWithFacebook() const {
    return prefs != nullptr && prefs->getString("LoggedType") == "Facebook";
}

void WinnerControllerScript::share() {
    if (!loggedInWithFacebook() || social == nullptr) return;
    brimvale::platform::ShareLinkRequest request;
    request.link = StaticStrings::facebookShareLinkAndroid;
    request.title = StaticStrings::facebookShareLinkTitle;
    // The answer comes later, perhaps after this screen has gone, so the callback tests a Ref
    // instead of using this.
    social->shareLink(request, [self = engine::Ref<WinnerControllerScript>(this)](
                                   const brimvale::platform::ShareResult& result) {
        if (self) self->ShareCallback(result);
    });
}

void WinnerControllerScript::ShareCallback(const brimvale::platform::ShareResult& result) {
    if (result.cancelled) return;
    if (!result.error.empty()) {
        engine::log().warn("share failed: {}", result.error);
        return;
    }
    // A share the network names by its post is not rewarded; every other successful share is.
    // The server credits each share once (and so many a day): a fresh reference names this one.
    if (result.postId.empty() && session) session->claimShareReward(newShareReference());
}

void WinnerControllerScript::hideMyMessageBubble() {
    if (myMessageBubble) myMessageBubble->setActive(false);
}

void WinnerControllerScript::hideOppoMessageBubble() {
    if (oppoMessageBubble) oppoMessageBubble->setActive(false);
}

void WinnerControllerScript::OnEvent(MatchEvent code, const MatchPayload& content, int) {
    GameManager& gm = GameManager::Instance();
    switch (code) {
        case MatchEvent::ChatPhrase: {
            // The room delivers only payloads that fit their code.
            const auto* text = std::get_if<std::string>(&content);
            if (text == nullptr) return;
            showBubble(oppoMessageBubble, *text);
            logMatch("chat", "opponent " + MatchLog::quoted(*text));
            // On the winner screen no timer is set, so the phrase stays until another text
            // replaces it.
            if (isGameScene) {
                cancelInvoke("hideOppoMessageBubble");
                invoke("hideOppoMessageBubble", 6.0f, [this] { hideOppoMessageBubble(); });
            }
            return;
        }
        case MatchEvent::LeftWinnerScreen:
            if (rematchButton) rematchButton->setActive(false);
            showBubble(oppoMessageBubble, StaticStrings::cantPlayRightNow);
            return;
        case MatchEvent::RematchRequest:
            // Kept in GameManager because this panel's own fields don't carry over to the winner
            // screen, whose start reads it.
            if (isGameScene) gm.opponentAskedRematch = true;
            if (sentRematch) {
                openRematchTable();
                return;
            }
            // Recorded even when the coins don't suffice and no bubble is shown; the next
            // sendRematchRequest then opens the table directly.
            rematchRequest = true;
            if (gm.coinsCount >= gm.payoutCoins) showBubble(oppoMessageBubble, StaticStrings::IWantPlayAgain);
            return;
        default:
            return;
    }
}

}  // namespace game
