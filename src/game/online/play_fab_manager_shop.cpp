// PlayFabManager: the shop's purchases — cues and chat packs bought through the server, which takes the
// price and keeps the owned lists, and store receipts credited by the server — and the shop's way to the
// session manager of the moment.
#include <utility>

#include "engine/log/log.h"
#include "game/core/game_manager.h"
#include "game/online/play_fab_manager.h"
#include "game/online/player_record_format.h"

namespace game {

namespace bp = brimvale::platform;
namespace keys = PlayerRecordKeys;

void PlayFabManager::updateBoughtCues(int index, int price, std::function<void()> onRefused) {
    buyShopItem(bp::ShopItemType::Cue, index, price, std::move(onRefused));
}

void PlayFabManager::updateBoughtChats(int index, int price, std::function<void()> onRefused) {
    buyShopItem(bp::ShopItemType::Chat, index, price, std::move(onRefused));
}

void PlayFabManager::buyShopItem(bp::ShopItemType type, int index, int price,
                                 std::function<void()> onRefused) {
    GameManager& gm = GameManager::Instance();
    const bool cue = type == bp::ShopItemType::Cue;
    std::string& owned = cue ? gm.ownedCues : gm.ownedChats;
    // The shop shows the purchase at once; the server takes the price and answers with the balance and
    // the list it keeps, which replace these.
    owned = appendOwnedItem(owned, index);
    gm.coinsCount -= price;
    ++coinCallsInFlight_;
    engine::Ref<PlayFabManager> self(this);
    backend().buyShopItem(
        {type, index},
        [self, cue](const bp::ShopPurchaseResult& r) {
            if (!self) return;
            self->coinCallEnded();
            GameManager& g = GameManager::Instance();
            (cue ? g.ownedCues : g.ownedChats) = r.owned;
            self->showCoins(r.coins);
        },
        [self, cue, index, onRefused](const bp::BackendError& e) {
            engine::log().warn("{} {} not bought: {} ({})", cue ? "cue" : "chat pack", index, e.message,
                               e.code);
            if (!self) return;
            self->coinCallEnded();
            self->rereadOwnedItems();
            if (e.code == "InsufficientCoins" && onRefused) onRefused();
        });
}

void PlayFabManager::rereadOwnedItems() {
    // After a refused purchase the server's record says what this player has: its coins and lists.
    ++coinCallsInFlight_;
    engine::Ref<PlayFabManager> self(this);
    backend().getUserData(
        {},
        [self](const bp::GetUserDataResult& result) {
            if (!self) return;
            self->coinCallEnded();
            GameManager& gm = GameManager::Instance();
            auto value = [&](const char* key) -> const std::string* {
                auto it = result.data.find(key);
                return it == result.data.end() ? nullptr : &it->second.value;
            };
            if (const std::string* cues = value(keys::Cues)) gm.ownedCues = *cues;
            if (const std::string* chats = value(keys::Chats)) gm.ownedChats = *chats;
            if (const std::string* coins = value(keys::Coins))
                if (auto n = parseRecordInt(*coins)) self->showCoins(*n);
        },
        [self](const bp::BackendError& e) {
            engine::log().warn("player record not read again: {}", e.message);
            if (self) self->coinCallEnded();
        });
}

void PlayFabManager::redeemPurchaseReceipt(const std::string& receipt, std::function<void(bool)> settled) {
    ++coinCallsInFlight_;
    engine::Ref<PlayFabManager> self(this);
    backend().redeemPurchaseReceipt(
        {receipt},
        [self, settled](const bp::PurchaseCreditResult& r) {
            engine::log().info("purchase of {} credited: {} coins", r.productId, r.credited);
            if (self) {
                self->coinCallEnded();
                self->showCoins(r.coins);
            }
            if (settled) settled(true);
        },
        [self, settled](const bp::BackendError& e) {
            engine::log().warn("purchase not credited: {} ({})", e.message, e.code);
            if (self) self->coinCallEnded();
            // Without an answer (or with the server's own failure) the receipt is still good: the store
            // keeps it and offers it again. A refused receipt would be refused again.
            const bool retry = e.httpStatus == 0 || e.httpStatus >= 500;
            if (settled) settled(!retry);
        });
}

namespace {
// Forwards every call to the session manager of the moment.
class CurrentShopSession : public ShopSession {
public:
    void updateBoughtCues(int index, int price, std::function<void()> onRefused) override {
        if (auto* s = get("buy a cue")) s->updateBoughtCues(index, price, std::move(onRefused));
    }
    void updateBoughtChats(int index, int price, std::function<void()> onRefused) override {
        if (auto* s = get("buy a chat pack")) s->updateBoughtChats(index, price, std::move(onRefused));
    }
    void setUsedCue(int index, int power, int aim, int time) override {
        if (auto* s = get("choose a cue")) s->setUsedCue(index, power, aim, time);
    }
    void redeemPurchaseReceipt(const std::string& receipt, std::function<void(bool)> settled) override {
        if (auto* s = get("credit a purchase"))
            s->redeemPurchaseReceipt(receipt, std::move(settled));
        else if (settled)
            settled(false);
    }
    std::string accountId() const override {
        auto* s = GameManager::Instance().playfabManager.get();
        return s ? s->PlayFabId : std::string();
    }

private:
    static PlayFabManager* get(const char* what) {
        PlayFabManager* s = GameManager::Instance().playfabManager.get();
        if (!s) engine::log().warn("cannot {}: no session manager (not logged in)", what);
        return s;
    }
};
}  // namespace

ShopSession& currentShopSession() {
    static CurrentShopSession session;
    return session;
}

}  // namespace game
