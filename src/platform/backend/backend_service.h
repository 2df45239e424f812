// The game's view of the backend service: accounts and logins, the player record (user data with a
// permission), display name, friends, the realtime authentication token, and the coins, which the
// service keeps: they change only through the coin calls below, each for a reason the service checks.
// Implemented by BackendHttpClient (talks to brimvale-server) and FakeBackend (in-process, for the game's
// unit tests).
//
// Threads: everything on the main thread. Each call returns at once and ends in exactly one of its two
// continuations, run later from poll() (never from inside the call). The session ticket of the last
// successful login is kept by the service and sent with every later call that needs it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace brimvale::platform {

struct BackendError {
    std::string code;     // stable machine-readable code, e.g. "EmailAddressNotAvailable", "Timeout"
    std::string message;  // the error message text; for a taken e-mail it is "EmailAddressNotAvailable"
    int httpStatus = 0;   // 0 when no answer came (connection refused, time-out)
};

enum class UserDataPermission { Public, Private };

struct LoginWithCustomIdRequest {
    std::string titleId;
    std::string customId;
    bool createAccount = true;
};
struct LoginWithEmailRequest {
    std::string titleId;
    std::string email;
    std::string password;
};
struct RegisterUserRequest {
    std::string titleId;
    std::string email;
    std::string password;
    std::string username;
    bool requireBothUsernameAndEmail = false;
};
struct LoginWithSocialTokenRequest {
    std::string titleId;
    std::string accessToken;
    bool createAccount = true;
};
struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
    std::string sessionTicket;
};

struct SendRecoveryEmailRequest {
    std::string titleId;
    std::string email;
};
struct UpdateDisplayNameRequest {
    std::string displayName;
};
struct UpdateDisplayNameResult {
    std::string displayName;
};

struct UpdateUserDataRequest {
    std::map<std::string, std::string> data;  // keys not named here keep their stored values
    UserDataPermission permission = UserDataPermission::Public;
};
struct GetUserDataRequest {
    std::string playerId;  // empty: the logged-in player's own record (all keys); otherwise public keys only
};
struct UserDataRecord {
    std::string value;
    UserDataPermission permission = UserDataPermission::Public;
};
struct GetUserDataResult {
    std::string playerId;
    std::map<std::string, UserDataRecord> data;  // a key absent here was never written (or is private)
};

struct GetFriendsListRequest {
    bool includeSocialFriends = false;
};
struct FriendInfo {
    std::string playerId;
    std::string displayName;
};
struct GetFriendsListResult {
    std::vector<FriendInfo> friends;
};
struct AddFriendRequest {
    std::string friendPlayerId;
};
struct RemoveFriendRequest {
    std::string friendPlayerId;
};

struct GetRealtimeTokenRequest {
    std::string applicationId;
};
struct RealtimeTokenResult {
    std::string token;
    std::int64_t expiresAt = 0;  // Unix seconds
};

// Coins. Every answer carries the balance after the call (`coins`); the record's "Coins" key shows it too.
struct GetCoinsRequest {};
struct CoinsResult {
    std::int64_t coins = 0;
};

// The entry fee when a match starts in a room of the realtime service; both players pay, once a match.
struct PayEntryFeeRequest {
    std::string roomName;
};
struct EntryFeeResult {
    std::string matchId;  // names the match in the result report
    std::int64_t fee = 0;
    std::int64_t coins = 0;
};

// Each player reports the winner; when both reports agree, the winner receives twice the fee, once.
struct ReportMatchResultRequest {
    std::string matchId;
    std::string winnerPlayerId;
};
struct MatchResultResult {
    bool settled = false;    // both players have reported
    bool prizePaid = false;  // the reports agreed and the winner has been paid
    std::int64_t prize = 0;
};

enum class ShopItemType { Cue, Chat };
struct BuyShopItemRequest {
    ShopItemType itemType = ShopItemType::Cue;
    int index = 0;
};
struct ShopPurchaseResult {
    std::int64_t coins = 0;
    std::string owned;  // the new ownership list ("Cues" or "Chats" of the record)
};

// A signed receipt of the platform's store for one of the coin products.
struct RedeemPurchaseReceiptRequest {
    std::string receipt;
};
struct PurchaseCreditResult {
    std::string productId;
    std::int64_t credited = 0;
    std::int64_t coins = 0;
};

enum class RewardType { Ad, Invite, Share };
struct ClaimRewardRequest {
    RewardType rewardType = RewardType::Ad;
    std::string reference;  // Invite: the invited friend's id; Share: the shared post; Ad: not used
};
struct RewardResult {
    std::int64_t credited = 0;
    std::int64_t coins = 0;
};

struct EmptyResult {};

template <typename Result>
using OnSuccess = std::function<void(const Result&)>;
using OnError = std::function<void(const BackendError&)>;

class BackendService {
public:
    virtual ~BackendService() = default;

    virtual void loginWithCustomId(const LoginWithCustomIdRequest& request, OnSuccess<LoginResult> onSuccess,
                                   OnError onError) = 0;
    virtual void loginWithEmail(const LoginWithEmailRequest& request, OnSuccess<LoginResult> onSuccess,
                                OnError onError) = 0;
    virtual void registerUser(const RegisterUserRequest& request, OnSuccess<LoginResult> onSuccess,
                              OnError onError) = 0;
    virtual void loginWithSocialToken(const LoginWithSocialTokenRequest& request,
                                      OnSuccess<LoginResult> onSuccess, OnError onError) = 0;
    virtual void sendRecoveryEmail(const SendRecoveryEmailRequest& request, OnSuccess<EmptyResult> onSuccess,
                                   OnError onError) = 0;
    virtual void updateDisplayName(const UpdateDisplayNameRequest& request,
                                   OnSuccess<UpdateDisplayNameResult> onSuccess, OnError onError) = 0;
    virtual void updateUserData(const UpdateUserDataRequest& request, OnSuccess<EmptyResult> onSuccess,
                                OnError onError) = 0;
    virtual void getUserData(const GetUserDataRequest& request, OnSuccess<GetUserDataResult> onSuccess,
                             OnError onError) = 0;
    virtual void getFriendsList(const GetFriendsListRequest& request,
                                OnSuccess<GetFriendsListResult> onSuccess, OnError onError) = 0;
    virtual void addFriend(const AddFriendRequest& request, OnSuccess<EmptyResult> onSuccess,
                           OnError onError) = 0;
    virtual void removeFriend(const RemoveFriendRequest& request, OnSuccess<EmptyResult> onSuccess,
                              OnError onError) = 0;
    virtual void getRealtimeToken(const GetRealtimeTokenRequest& request,
                                  OnSuccess<RealtimeTokenResult> onSuccess, OnError onError) = 0;

    virtual void getCoins(const GetCoinsRequest& request, OnSuccess<CoinsResult> onSuccess,
                          OnError onError) = 0;
    virtual void payEntryFee(const PayEntryFeeRequest& request, OnSuccess<EntryFeeResult> onSuccess,
                             OnError onError) = 0;
    virtual void reportMatchResult(const ReportMatchResultRequest& request,
                                   OnSuccess<MatchResultResult> onSuccess, OnError onError) = 0;
    virtual void buyShopItem(const BuyShopItemRequest& request, OnSuccess<ShopPurchaseResult> onSuccess,
                             OnError onError) = 0;
    virtual void redeemPurchaseReceipt(const RedeemPurchaseReceiptRequest& request,
                                       OnSuccess<PurchaseCreditResult> onSuccess, OnError onError) = 0;
    virtual void claimReward(const ClaimRewardRequest& request, OnSuccess<RewardResult> onSuccess,
                             OnError onError) = 0;

    // Runs the continuations that are due. Call once per frame on the main thread.
    virtual void poll() = 0;
    // Ends the session (the server forgets its ticket); later calls that need one fail with "NotLoggedIn".
    virtual void logout() = 0;
    // Takes up the session of a ticket kept from an earlier run (LoginResult::sessionTicket); the next
    // call that needs a session tells whether the server still knows it.
    virtual void resumeSession(const std::string& sessionTicket) = 0;
    virtual bool isLoggedIn() const = 0;
};

}  // namespace brimvale::platform
