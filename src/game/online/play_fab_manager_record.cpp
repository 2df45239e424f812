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

void PlayFabManager::writeUserData(std::map<std::string, std::string> data, const char* what,
                                   std::function<void()> onSuccess) {
    std::string label = what;
    bp::UpdateUserDataRequest request{std::move(data), bp::UserDataPermission::Public};
    backend().updateUserData(
        request,
        [onSuccess](const bp::EmptyResult&) {
            if (onSuccess) onSuccess();
        },
        [label](const bp::BackendError& e) { engine::log().warn("{} not written: {}", label, e.message); });
}

void PlayFabManager::setInitNewAccountData() {
    writeUserData(
        {{keys::Cues, kInitialCues}, {keys::Chats, kInitialChats}, {keys::UsedCue, kInitialUsedCue}},
        "initial player data");
    GameManager& gm = GameManager::Instance();
    gm.ownedCues = kInitialCues;
    gm.ownedChats = kInitialChats;
}

void PlayFabManager::addCoinsRequest(int count) {
    GameManager& gm = GameManager::Instance();
    if (gm.offlineMode) return;
    const long long total = std::clamp(static_cast<long long>(gm.coinsCount) + count,
                                       static_cast<long long>(std::numeric_limits<int>::min()),
                                       static_cast<long long>(std::numeric_limits<int>::max()));
    gm.coinsCount = static_cast<int>(total);
    ++coinWritesInFlight_;
    engine::Ref<PlayFabManager> self(this);
    bp::UpdateUserDataRequest request{{{keys::Coins, std::to_string(total)}}, bp::UserDataPermission::Public};
    backend().updateUserData(
        request,
        [self](const bp::EmptyResult&) {
            if (!self) return;
            --self->coinWritesInFlight_;
            GameManager& gm = GameManager::Instance();
            if (gm.coinsTextMenu) self->updateCoinsTextMenu();
            if (gm.coinsTextShop) self->updateCoinsTextShop();
        },
        [self](const bp::BackendError& e) {
            engine::log().warn("coins not written: {}", e.message);
            if (self) --self->coinWritesInFlight_;
        });
}

void PlayFabManager::setUsedCue(int index, int power, int aim, int time) {
    GameManager& gm = GameManager::Instance();
    gm.cueIndex = index;
    gm.cuePower = power;
    gm.cueAim = aim;
    gm.cueTime = time;
    if (auto* cue = gm.cueController.get()) cue->changeCueImage(index);
    writeUserData({{keys::UsedCue, formatUsedCue({index, power, aim, time})}}, "cue in use");
}

void PlayFabManager::updateBoughtCues(int index) {
    GameManager& gm = GameManager::Instance();
    gm.ownedCues = appendOwnedItem(gm.ownedCues, index);
    writeUserData({{keys::Cues, gm.ownedCues}}, "owned cues");
}

void PlayFabManager::updateBoughtChats(int index) {
    GameManager& gm = GameManager::Instance();
    gm.ownedChats = appendOwnedItem(gm.ownedChats, index);
    writeUserData({{keys::Chats, gm.ownedChats}}, "owned chat packs");
}

void PlayFabManager::getPlayerDataRequest() {
    engine::Ref<PlayFabManager> self(this);
    backend().getUserData(
        {},
        [self](const bp::GetUserDataResult& result) {
            if (!self) return;
            GameManager& gm = GameManager::Instance();
            const auto& data = result.data;
            auto value = [&](const char* key) -> const std::string* {
                auto it = data.find(key);
                return it == data.end() ? nullptr : &it->second.value;
            };
            // A coin write still on its way carries a newer total than this read.
            if (self->coinWritesInFlight_ == 0) {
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
                if (auto cue = parseUsedCue(*used)) {
                    gm.cueIndex = cue->index;
                    gm.cuePower = cue->power;
                    gm.cueAim = cue->aim;
                    gm.cueTime = cue->time;
                } else {
                    engine::log().warn("record: \"UsedCue\" has not the form of a cue: '{}'", *used);
                }
            }
            if (const std::string* chats = value(keys::Chats); chats && !chats->empty())
                gm.ownedChats = *chats;
            if (const std::string* cues = value(keys::Cues)) gm.ownedCues = *cues;
            self->startRoutine(self->loadSceneMenu());
        },
        [](const bp::BackendError& e) { engine::log().error("player record not read: {}", e.message); });
}

namespace {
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
