// PlayFabManager: the player record — initial data, coin changes, owned items, the cue in use, the read
// at login and the coin counters.
#include <algorithm>
#include <limits>

#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/online/play_fab_manager.h"
#include "game/online/player_record_format.h"
#include "game/table/cue_controller.h"

namespace game {

namespace bp = brimvale::platform;
namespace keys = PlayerRecordKeys;

// Sends the given keys with public permission, because other players' devices read this record
// too, for instance for a friend's or an opponent's name. A failure is only logged; onSuccess then
// does not run.
void PlayFabManager::writeUserData(std::map<std::string, std::string> data, const char* what,
                                   std::function<void()> onSuccess) {
    // The label is copied into a string so that the error callback does not depend on how long the
    // caller's text lives.
    std::string label = what;
    bp::UpdateUserDataRequest request{std::move(data), bp::UserDataPermission::Public};
    backend().updateUserData(
        request,
        [onSuccess](const bp::EmptyResult&) {
            if (onSuccess) onSuccess();
        },
        [label](const bp::BackendError& e) { engine::log().warn("{} not written: {}", label, e.message); });
}

// Only the cue in use is written from here. The owned lists are set locally to the initial values,
// so the screens have something to show before the record is read.
void PlayFabManager::setInitNewAccountData() {
    // "Cues" and "Chats" of a new account are set up by the server, which alone writes them.
    writeUserData({{keys::UsedCue, kInitialUsedCue}}, "initial player data");
    GameManager& gm = GameManager::Instance();
    gm.ownedCues = kInitialCues;
    gm.ownedChats = kInitialChats;
}

// Brings the server's 64-bit balance into the int that the game keeps: -5 becomes 0 and 3000000000
// becomes 2147483647. Counters are refreshed only where the scene has them.
void PlayFabManager::showCoins(std::int64_t coins) {
    GameManager& gm = GameManager::Instance();
    gm.coinsCount = static_cast<int>(
        std::clamp<std::int64_t>(coins, 0, static_cast<std::int64_t>(std::numeric_limits<int>::max())));
    if (gm.coinsTextMenu) updateCoinsTextMenu();
    if (gm.coinsTextShop) updateCoinsTextShop();
}

void PlayFabManager::payEntryFee() {
    GameManager& gm = GameManager::Instance();
    if (gm.offlineMode) return;
    // Cleared before the request, so if the fee is refused, reportMatchResult finds no id and
    // cannot report under the previous match.
    matchId_.clear();
    // Raised before sending and lowered once in either answer. While it is above zero,
    // getPlayerDataRequest leaves the coins alone, so a path that forgets to lower it would block
    // that update.
    ++coinCallsInFlight_;
    engine::Ref<PlayFabManager> self(this);
    // The fee is tied to the current room's name, so this must be called while the player is in
    // the match's room.
    backend().payEntryFee(
        {realtime().roomName()},
        [self](const bp::EntryFeeResult& r) {
            if (!self) return;
            self->coinCallEnded();
            self->matchId_ = r.matchId;
            self->showCoins(r.coins);
        },
        [self](const bp::BackendError& e) {
            engine::log().warn("entry fee not paid: {} ({})", e.message, e.code);
            if (self) self->coinCallEnded();
        });
}

// Needs the match id from payEntryFee's answer. The winner is named by player id: this player's
// when won, otherwise the opponent's, so opponentPlayFabID must be known by then.
void PlayFabManager::reportMatchResult(bool won) {
    GameManager& gm = GameManager::Instance();
    if (gm.offlineMode) return;
    if (matchId_.empty()) {
        engine::log().warn("match result not reported: no entry fee was paid for this match");
        return;
    }
    // One count covers both requests, the report and the balance read after it. It is lowered once
    // at whichever end is reached: report failed, balance read or balance not read.
    ++coinCallsInFlight_;
    engine::Ref<PlayFabManager> self(this);
    backend().reportMatchResult(
        {matchId_, won ? PlayFabId : gm.opponentPlayFabID},
        [self](const bp::MatchResultResult& r) {
            if (!self) return;
            engine::log().info("match result reported: settled={} prize_paid={} prize={}", r.settled,
                               r.prizePaid, r.prize);
            // The balance after the prize (if this report settled it) is the server's to say.
            self->backend().getCoins(
                {},
                [self](const bp::CoinsResult& c) {
                    if (!self) return;
                    self->coinCallEnded();
                    self->showCoins(c.coins);
                },
                [self](const bp::BackendError& e) {
                    engine::log().warn("coins not read: {}", e.message);
                    if (self) self->coinCallEnded();
                });
        },
        [self](const bp::BackendError& e) {
            engine::log().warn("match result not reported: {} ({})", e.message, e.code);
            if (self) self->coinCallEnded();
        });
    // Cleared as soon as the report is sent, not when it is answered, so a second call for the
    // same match stops at the empty check above.
    matchId_.clear();
}

void PlayFabManager::claimShareReward(const std::string& reference) {
    claimReward(bp::RewardType::Share, reference, "share reward");
}

void PlayFabManager::claimAdReward() {
    claimReward(bp::RewardType::Ad, "", "video reward");
}

// `what` is kept as a bare pointer until the answer arrives, so callers must pass a string literal
// or other text that lives as long. The coins shown come from the server's answer; nothing is
// added locally.
void PlayFabManager::claimReward(bp::RewardType type, const std::string& reference, const char* what) {
    if (GameManager::Instance().offlineMode) return;
    ++coinCallsInFlight_;
    engine::Ref<PlayFabManager> self(this);
    backend().claimReward(
        {type, reference},
        [self](const bp::RewardResult& r) {
            if (!self) return;
            self->coinCallEnded();
            self->showCoins(r.coins);
        },
        [self, what](const bp::BackendError& e) {
            engine::log().warn("{} not credited: {} ({})", what, e.message, e.code);
            if (self) self->coinCallEnded();
        });
}

// The local values and the cue on the table change at once, without waiting for the server. If the
// write fails it is only logged, and the choice stays in effect locally.
void PlayFabManager::setUsedCue(int index, int power, int aim, int time) {
    GameManager& gm = GameManager::Instance();
    gm.cueIndex = index;
    gm.cuePower = power;
    gm.cueAim = aim;
    gm.cueTime = time;
    if (auto* cue = gm.cueController.get()) cue->changeCueImage(index);
    writeUserData({{keys::UsedCue, formatUsedCue({index, power, aim, time})}}, "cue in use");
}

void PlayFabManager::getPlayerDataRequest() {
    engine::Ref<PlayFabManager> self(this);
    backend().getUserData(
        {},
        [self](const bp::GetUserDataResult& result) {
            if (!self) return;
            GameManager& gm = GameManager::Instance();
            const auto& data = result.data;
            // Returns a pointer into the answer's data, or null for a missing key. It is valid
            // only inside this callback, so values to be kept must be copied out.
            auto value = [&](const char* key) -> const std::string* {
                auto it = data.find(key);
                return it == data.end() ? nullptr : &it->second.value;
            };
            // The server keeps "Coins" with its ledger's balance; a coin call still on its way answers
            // with a newer one than this read.
            if (self->coinCallsInFlight_ == 0) {
                // A missing key means 0 coins, while text that is not a number leaves the current
                // count as it was.
                if (const std::string* coins = value(keys::Coins)) {
                    if (auto n = parseRecordInt(*coins))
                        gm.coinsCount = *n;
                    else
                        engine::log().warn("record: \"Coins\" is not a number: '{}'", *coins);
                } else {
                    gm.coinsCount = 0;
                }
            }
            if (const std::string* used = value(keys::UsedCue)) {
                // A malformed value keeps the current cue; the four fields are replaced together
                // or not at all.
                if (auto cue = parseUsedCue(*used)) {
                    gm.cueIndex = cue->index;
                    gm.cuePower = cue->power;
                    gm.cueAim = cue->aim;
                    gm.cueTime = cue->time;
                } else {
                    engine::log().warn("record: \"UsedCue\" has not the form of a cue: '{}'", *used);
                }
            }
            // An empty chats list does not replace the current one, whereas the cues below are
            // taken over even when empty.
            if (const std::string* chats = value(keys::Chats); chats && !chats->empty())
                gm.ownedChats = *chats;
            if (const std::string* cues = value(keys::Cues)) gm.ownedCues = *cues;
            // Started last, so the menu scene finds coins, cue and owned items already applied.
            self->startRoutine(self->loadSceneMenu());
        },
        [](const bp::BackendError& e) { engine::log().error("player record not read: {}", e.message); });
}

namespace {
// Does nothing when the scene has no such label or the label holds no text, so it can be called
// from any scene.
void setCounter(const engine::Ref<engine::GameObject>& label) {
    if (!label) return;
    if (auto* text = label->getComponentInChildren<engine::Text>())
        text->text = coinCounterText(GameManager::Instance().coinsCount);
}
}  // namespace

void PlayFabManager::updateCoinsTextMenu() {
    setCounter(GameManager::Instance().coinsTextMenu);
}

void PlayFabManager::updateCoinsTextShop() {
    setCounter(GameManager::Instance().coinsTextShop);
}

}  // namespace game
