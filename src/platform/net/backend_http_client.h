// BackendService over HTTP/1.1 + JSON to brimvale-server (POST /v1/<Operation>, bearer session ticket),
// over TLS when the options say so (the server's certificate and name checked; a refused certificate
// ends in "ConnectionFailed" saying why).
// Asynchronous Beast calls on an io_context that this client owns and runs only from poll(): no threads.
// Every call ends in exactly one continuation, from poll() on the main thread; refused connections,
// time-outs and unreadable answers end in the error continuation (codes "ConnectionFailed", "Timeout",
// "MalformedAnswer"). Destroying the client drops unfinished calls without running their continuations.
#pragma once

#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend_service.h"
#include "platform/net/client_tls.h"

namespace brimvale::platform {

struct BackendHttpClientOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;
    std::chrono::milliseconds timeout{10000};  // whole call: connect, send, answer
    ClientTlsOptions tls;                      // enabled: https://
};

class BackendHttpClient final : public BackendService {
public:
    explicit BackendHttpClient(BackendHttpClientOptions options);
    ~BackendHttpClient() override;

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

    void poll() override;
    void logout() override;
    void resumeSession(const std::string& sessionTicket) override { ticket_ = sessionTicket; }
    bool isLoggedIn() const override { return !ticket_.empty(); }

    // Calls started and not yet ended.
    int pendingCalls() const { return pending_; }

private:
    // Gets the answer's data object, or nullopt and the error; always from poll().
    using RawAnswer = std::function<void(std::optional<nlohmann::json> data, const BackendError& error)>;
    void send(const std::string& operation, std::string body, bool needsTicket, RawAnswer onAnswer);

    template <typename Result, typename Request>
    void call(const char* operation, const Request& request, bool needsTicket, OnSuccess<Result> onSuccess,
              OnError onError, bool keepsTicket = false);

    BackendHttpClientOptions options_;
    std::shared_ptr<boost::asio::ssl::context> tlsContext_;  // set when TLS is enabled and could be set up
    std::string tlsSetupError_;                              // why it could not, when it could not
    boost::asio::io_context io_;
    std::string ticket_;
    int pending_ = 0;
};

}  // namespace brimvale::platform
