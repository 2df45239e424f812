// In-process BackendService for the game's unit tests. A FakeBackendWorld holds the accounts, records and
// friends that several FakeBackend clients (one per simulated device) share; each client keeps its own
// login. The fake enforces the server's rules and error codes: a login is needed for player calls, other
// players' private keys are hidden, writes go to the caller's own record, a taken e-mail fails with
// "EmailAddressNotAvailable". It keeps the coins as the server does: "Coins" cannot be written, and each
// coin call checks its reason (room and match, catalogue price, issued receipt, daily cap, once per
// reference). Continuations run from poll(), never inside the call. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/backend_service.h"

namespace brimvale::platform {

class FakeBackendWorld {
public:
    // As brimvale-server by default: the title logins must name, and the services tokens are issued for.
    std::string titleId = "B71E4";
    std::set<std::string> applicationIds = {"5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953",
                                            "a94e21c6-0b7d-4f38-8e55-12d6c3f7b08e"};

    // The economy, as the server's defaults.
    std::int64_t startingCoins = 100;
    std::vector<int> tableFees = {100, 250, 500, 1000, 2500, 5000, 10000};  // table i + 1
    std::vector<int> cuePrices = {0, 25, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000};
    std::vector<int> chatPrices = {100, 500, 1000, 5000, 10000, 25000, 50000, 100000};
    std::int64_t adReward = 50, inviteReward = 50, shareReward = 50;
    int adRewardsPerDay = 10, inviteRewardsPerDay = 10, shareRewardsPerDay = 5;
    std::int64_t now = 1'767'000'000;  // Unix seconds; daily caps count per UTC day of this clock

    // A live room of the realtime service as the server would see it; opening a name again starts a new
    // room of that name.
    void openRoom(const std::string& name, std::vector<std::string> playerIds, int table);
    void closeRoom(const std::string& name) { roomNames_.erase(name); }
    // A receipt of the store for `productId` bought by `playerId`, as the store signs one.
    std::string issueReceipt(const std::string& receiptId, const std::string& productId,
                             const std::string& playerId);
    // The player's coins, for assertions.
    std::int64_t coins(const std::string& playerId) const;

    // The next call of `operation` (e.g. "UpdateUserData") by any client fails with `error`.
    void failNext(const std::string& operation, BackendError error) {
        failures_[operation].push_back(std::move(error));
    }
    // Social access tokens the fake accepts, and the social user each one names.
    void acceptSocialToken(const std::string& token, const std::string& socialUserId) {
        socialTokens_[token] = socialUserId;
    }
    // Addresses recovery e-mails were sent to, in order.
    const std::vector<std::string>& recoveryMails() const { return recoveryMails_; }
    int calls(const std::string& operation) const {
        auto it = calls_.find(operation);
        return it == calls_.end() ? 0 : it->second;
    }
    // Direct look at a stored record (all keys), for assertions.
    std::map<std::string, UserDataRecord> record(const std::string& playerId) const;

private:
    friend class FakeBackend;
    struct CoinEntry {
        std::string reason, reference;
        std::int64_t at = 0;
    };
    struct Account {
        std::string playerId;
        std::string displayName;
        std::string password;
        std::map<std::string, UserDataRecord> data;
        std::vector<std::string> friends;
        std::int64_t coins = 0;  // shown in data["Coins"] after every change
        std::vector<CoinEntry> ledger;
    };
    struct Match {
        std::int64_t fee = 0;
        std::vector<std::string> paid;
        std::map<std::string, std::string> reports;
    };
    struct Room {
        std::string instanceId;
        std::vector<std::string> playerIds;
        int table = 0;
        std::uint64_t current = 0;
        std::map<std::uint64_t, Match> matches;
    };
    struct Receipt {
        std::string receiptId, productId, playerId;
    };
    Account* find(const std::string& playerId);
    Account& create();
    // Applies one coin change as the server's ledger does; the error code when it is refused.
    std::optional<BackendError> changeCoins(Account& account, std::int64_t amount, const std::string& reason,
                                            const std::string& reference, int cap = 0);

    // Rooms by instance id, kept after they close (their matches can still be reported), and the live
    // ones by name.
    std::map<std::string, Room> rooms_;
    std::map<std::string, std::string> roomNames_;
    std::map<std::string, Receipt> receipts_;  // by receipt text
    int nextInstance_ = 1;

    std::map<std::string, Account> accounts_;  // by player id
    std::map<std::string, std::string> customIds_, emails_, socialIds_;
    std::map<std::string, std::string> socialTokens_;
    std::map<std::string, std::deque<BackendError>> failures_;
    std::map<std::string, int> calls_;
    std::vector<std::string> recoveryMails_;
    int nextId_ = 1;
};

class FakeBackend final : public BackendService {
public:
    explicit FakeBackend(std::shared_ptr<FakeBackendWorld> world = std::make_shared<FakeBackendWorld>());

    void loginWithCustomId(const LoginWithCustomIdRequest& request, OnSuccess<LoginResult> onSuccess,
                           OnError onError) override;
    void loginWithEmail(const LoginWithEmailRequest& request, OnSuccess<LoginResult> onSuccess,
                        OnError onError) override;
    void registerUser(const RegisterUserRequest& request, OnSuccess<LoginResult> onSuccess,
                      OnError onError) override;
    void loginWithSocialToken(const LoginWithSocialTokenRequest& request, OnSuccess<LoginResult> onSuccess,
                              OnError onError) override;
    void sendRecoveryEmail(const SendRecoveryEmailRequest& request, OnSuccess<EmptyResult> onSuccess,
                           OnError onError) override;
    void updateDisplayName(const UpdateDisplayNameRequest& request,
                           OnSuccess<UpdateDisplayNameResult> onSuccess, OnError onError) override;
    void updateUserData(const UpdateUserDataRequest& request, OnSuccess<EmptyResult> onSuccess,
                        OnError onError) override;
    void getUserData(const GetUserDataRequest& request, OnSuccess<GetUserDataResult> onSuccess,
                     OnError onError) override;
    void getFriendsList(const GetFriendsListRequest& request, OnSuccess<GetFriendsListResult> onSuccess,
                        OnError onError) override;
    void addFriend(const AddFriendRequest& request, OnSuccess<EmptyResult> onSuccess,
                   OnError onError) override;
    void removeFriend(const RemoveFriendRequest& request, OnSuccess<EmptyResult> onSuccess,
                      OnError onError) override;
    void getRealtimeToken(const GetRealtimeTokenRequest& request, OnSuccess<RealtimeTokenResult> onSuccess,
                          OnError onError) override;

    void getCoins(const GetCoinsRequest& request, OnSuccess<CoinsResult> onSuccess, OnError onError) override;
    void payEntryFee(const PayEntryFeeRequest& request, OnSuccess<EntryFeeResult> onSuccess,
                     OnError onError) override;
    void reportMatchResult(const ReportMatchResultRequest& request, OnSuccess<MatchResultResult> onSuccess,
                           OnError onError) override;
    void buyShopItem(const BuyShopItemRequest& request, OnSuccess<ShopPurchaseResult> onSuccess,
                     OnError onError) override;
    void redeemPurchaseReceipt(const RedeemPurchaseReceiptRequest& request,
                               OnSuccess<PurchaseCreditResult> onSuccess, OnError onError) override;
    void claimReward(const ClaimRewardRequest& request, OnSuccess<RewardResult> onSuccess,
                     OnError onError) override;

    // Runs the continuations of the calls made before this poll began.
    void poll() override;
    void logout() override { playerId_.clear(); }
    // The fake's tickets are "fake-ticket-<player id>".
    void resumeSession(const std::string& sessionTicket) override {
        const std::string prefix = "fake-ticket-";
        playerId_ = sessionTicket.rfind(prefix, 0) == 0 ? sessionTicket.substr(prefix.size()) : std::string();
    }
    bool isLoggedIn() const override { return !playerId_.empty(); }

    FakeBackendWorld& world() { return *world_; }
    const std::string& playerId() const { return playerId_; }
    std::size_t queuedContinuations() const { return queue_.size(); }

private:
    // Runs `work` at the next poll: it returns the error to report, or fills the result.
    template <typename Result>
    void later(const char* operation, bool needsLogin,
               std::function<std::optional<BackendError>(Result&)> work, OnSuccess<Result> onSuccess,
               OnError onError);

    std::shared_ptr<FakeBackendWorld> world_;
    std::string playerId_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace brimvale::platform
