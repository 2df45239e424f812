// ShopSession: the session manager's operations that the shop and the coin purchases call — buying a
// cue or a chat pack (the server takes the price), choosing the cue in use, crediting a store receipt,
// and the buyer's account id for the store. The session manager implements it; the shop reaches the
// current one through currentShopSession(). Main thread only; answers arrive from the service pumps.
#pragma once

#include <functional>
#include <string>

namespace game {

class ShopSession {
public:
    virtual ~ShopSession() = default;
    // The owned list gains the item and the count drops by `price` at once; the server's answer then
    // replaces both. `onRefused` runs when the server finds too few coins.
    virtual void updateBoughtCues(int index, int price, std::function<void()> onRefused) = 0;
    virtual void updateBoughtChats(int index, int price, std::function<void()> onRefused) = 0;
    virtual void setUsedCue(int index, int power, int aim, int time) = 0;
    // Hands a store receipt to the server, which credits its coins once; the counters then show the
    // server's balance. `settled(true)` once the server has answered for good (credited, or refused the
    // receipt), `settled(false)` when no answer came and the receipt should be offered again later.
    virtual void redeemPurchaseReceipt(const std::string& receipt,
                                       std::function<void(bool settled)> settled) = 0;
    // The logged-in player's backend id ("" before a login): the account a store receipt is issued to.
    virtual std::string accountId() const = 0;
};

// The session manager of the run as the shop reaches it; only logs while there is none.
ShopSession& currentShopSession();

}  // namespace game
