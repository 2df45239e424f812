#include "platform/net/backend_http_client.h"

#include <spdlog/spdlog.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "platform/net/backend_wire.h"
#include "platform/net/http_call.h"

namespace brimvale::platform {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

BackendError transportError(const beast::error_code& ec) {
    if (ec == beast::error::timeout) return {"Timeout", "The server did not answer in time", 0};
    return {"ConnectionFailed", "Cannot reach the server: " + ec.message(), 0};
}

}  // namespace

BackendHttpClient::BackendHttpClient(BackendHttpClientOptions options) : options_(std::move(options)) {}

BackendHttpClient::~BackendHttpClient() = default;

void BackendHttpClient::poll() {
    if (io_.stopped()) io_.restart();
    try {
        io_.poll();
    } catch (const std::exception& e) {
        // A continuation threw; keep the frame going and say so once.
        spdlog::error("backend: a continuation threw: {}", e.what());
    }
}

void BackendHttpClient::send(const std::string& operation, std::string body, bool needsTicket,
                             RawAnswer onAnswer) {
    ++pending_;
    if (needsTicket && ticket_.empty()) {
        asio::post(io_, [this, onAnswer = std::move(onAnswer)] {
            --pending_;
            onAnswer(std::nullopt, BackendError{"NotLoggedIn", "Log in before calling this operation", 0});
        });
        return;
    }
    bhttp::request<bhttp::string_body> request{bhttp::verb::post, "/v1/" + operation, 11};
    request.set(bhttp::field::host, options_.host);
    request.set(bhttp::field::user_agent, "brimvale");
    request.set(bhttp::field::content_type, "application/json");
    if (needsTicket) request.set(bhttp::field::authorization, "Bearer " + ticket_);
    request.keep_alive(false);
    request.body() = std::move(body);
    request.prepare_payload();

    auto call = std::make_shared<HttpCall>(
        io_,
        [this, onAnswer = std::move(onAnswer)](int status, std::string answer, const beast::error_code& ec) {
            --pending_;
            if (status == 0) return onAnswer(std::nullopt, transportError(ec));
            BackendError error;
            auto data = wire::readAnswer(status, answer, error);
            onAnswer(std::move(data), error);
        });
    call->start(options_.host, options_.port, std::move(request), options_.timeout);
}

template <typename Result, typename Request>
void BackendHttpClient::call(const char* operation, const Request& request, bool needsTicket,
                             OnSuccess<Result> onSuccess, OnError onError, bool keepsTicket) {
    send(operation, wire::toJson(request).dump(), needsTicket,
         [this, onSuccess = std::move(onSuccess), onError = std::move(onError), keepsTicket](
             std::optional<nlohmann::json> data, const BackendError& error) {
             if (!data) {
                 if (onError) onError(error);
                 return;
             }
             Result result;
             if (!wire::fromJson(*data, result)) {
                 if (onError)
                     onError(BackendError{"MalformedAnswer", "The server's answer lacks a field", 200});
                 return;
             }
             if constexpr (std::is_same_v<Result, LoginResult>) {
                 if (keepsTicket) ticket_ = result.sessionTicket;
             }
             if (onSuccess) onSuccess(result);
         });
}

void BackendHttpClient::loginWithCustomId(const LoginWithCustomIdRequest& request,
                                          OnSuccess<LoginResult> onSuccess, OnError onError) {
    call<LoginResult>("LoginWithCustomID", request, false, std::move(onSuccess), std::move(onError), true);
}
void BackendHttpClient::loginWithEmail(const LoginWithEmailRequest& request, OnSuccess<LoginResult> onSuccess,
                                       OnError onError) {
    call<LoginResult>("LoginWithEmailAddress", request, false, std::move(onSuccess), std::move(onError),
                      true);
}
void BackendHttpClient::registerUser(const RegisterUserRequest& request, OnSuccess<LoginResult> onSuccess,
                                     OnError onError) {
    call<LoginResult>("RegisterUser", request, false, std::move(onSuccess), std::move(onError), true);
}
void BackendHttpClient::loginWithSocialToken(const LoginWithSocialTokenRequest& request,
                                             OnSuccess<LoginResult> onSuccess, OnError onError) {
    call<LoginResult>("LoginWithSocialToken", request, false, std::move(onSuccess), std::move(onError), true);
}
void BackendHttpClient::sendRecoveryEmail(const SendRecoveryEmailRequest& request,
                                          OnSuccess<EmptyResult> onSuccess, OnError onError) {
    call<EmptyResult>("SendAccountRecoveryEmail", request, false, std::move(onSuccess), std::move(onError));
}
void BackendHttpClient::updateDisplayName(const UpdateDisplayNameRequest& request,
                                          OnSuccess<UpdateDisplayNameResult> onSuccess, OnError onError) {
    call<UpdateDisplayNameResult>("UpdateUserTitleDisplayName", request, true, std::move(onSuccess),
                                  std::move(onError));
}
void BackendHttpClient::updateUserData(const UpdateUserDataRequest& request, OnSuccess<EmptyResult> onSuccess,
                                       OnError onError) {
    call<EmptyResult>("UpdateUserData", request, true, std::move(onSuccess), std::move(onError));
}
void BackendHttpClient::getUserData(const GetUserDataRequest& request, OnSuccess<GetUserDataResult> onSuccess,
                                    OnError onError) {
    call<GetUserDataResult>("GetUserData", request, true, std::move(onSuccess), std::move(onError));
}
void BackendHttpClient::getFriendsList(const GetFriendsListRequest& request,
                                       OnSuccess<GetFriendsListResult> onSuccess, OnError onError) {
    call<GetFriendsListResult>("GetFriendsList", request, true, std::move(onSuccess), std::move(onError));
}
void BackendHttpClient::addFriend(const AddFriendRequest& request, OnSuccess<EmptyResult> onSuccess,
                                  OnError onError) {
    call<EmptyResult>("AddFriend", request, true, std::move(onSuccess), std::move(onError));
}
void BackendHttpClient::removeFriend(const RemoveFriendRequest& request, OnSuccess<EmptyResult> onSuccess,
                                     OnError onError) {
    call<EmptyResult>("RemoveFriend", request, true, std::move(onSuccess), std::move(onError));
}
void BackendHttpClient::getRealtimeToken(const GetRealtimeTokenRequest& request,
                                         OnSuccess<RealtimeTokenResult> onSuccess, OnError onError) {
    call<RealtimeTokenResult>("GetRealtimeToken", request, true, std::move(onSuccess), std::move(onError));
}

void BackendHttpClient::getCoins(const GetCoinsRequest& request, OnSuccess<CoinsResult> onSuccess,
                                 OnError onError) {
    call<CoinsResult>("GetCoins", request, true, std::move(onSuccess), std::move(onError));
}

void BackendHttpClient::payEntryFee(const PayEntryFeeRequest& request, OnSuccess<EntryFeeResult> onSuccess,
                                    OnError onError) {
    call<EntryFeeResult>("PayEntryFee", request, true, std::move(onSuccess), std::move(onError));
}

void BackendHttpClient::reportMatchResult(const ReportMatchResultRequest& request,
                                          OnSuccess<MatchResultResult> onSuccess, OnError onError) {
    call<MatchResultResult>("ReportMatchResult", request, true, std::move(onSuccess), std::move(onError));
}

void BackendHttpClient::buyShopItem(const BuyShopItemRequest& request,
                                    OnSuccess<ShopPurchaseResult> onSuccess, OnError onError) {
    call<ShopPurchaseResult>("BuyShopItem", request, true, std::move(onSuccess), std::move(onError));
}

void BackendHttpClient::redeemPurchaseReceipt(const RedeemPurchaseReceiptRequest& request,
                                              OnSuccess<PurchaseCreditResult> onSuccess, OnError onError) {
    call<PurchaseCreditResult>("RedeemPurchaseReceipt", request, true, std::move(onSuccess),
                               std::move(onError));
}

void BackendHttpClient::claimReward(const ClaimRewardRequest& request, OnSuccess<RewardResult> onSuccess,
                                    OnError onError) {
    call<RewardResult>("ClaimReward", request, true, std::move(onSuccess), std::move(onError));
}

}  // namespace brimvale::platform
