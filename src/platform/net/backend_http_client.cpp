#include "platform/net/backend_http_client.h"

#include <spdlog/spdlog.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <type_traits>

#include "platform/net/backend_wire.h"
#include "platform/net/client_tls.h"

namespace brimvale::platform {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// One request on its own connection: resolve, connect, (with TLS: the handshake, checking the server's
// certificate and name), write, read, then exactly one completion. Stream is beast::tcp_stream or a TLS
// stream over one.
template <typename Stream>
class HttpCall : public std::enable_shared_from_this<HttpCall<Stream>> {
public:
    using Done = std::function<void(int status, std::string body, const beast::error_code& ec,
                                    const std::string& tlsProblem)>;
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    template <typename... StreamArgs>
    HttpCall(asio::io_context& io, Done done, StreamArgs&... streamArgs)
        : resolver_(io), stream_(io, streamArgs...), done_(std::move(done)) {}

    void start(const std::string& host, std::uint16_t port, bhttp::request<bhttp::string_body> request,
               std::chrono::milliseconds timeout) {
        host_ = host;
        request_ = std::move(request);
        deadline_ = std::chrono::steady_clock::now() + timeout;
        resolver_.async_resolve(
            host, std::to_string(port),
            [self = this->shared_from_this()](const beast::error_code& ec, tcp::resolver::results_type r) {
                if (ec) return self->finish(0, ec);
                self->connect(r);
            });
    }

private:
    std::chrono::steady_clock::duration remaining() const {
        return std::max<std::chrono::steady_clock::duration>(deadline_ - std::chrono::steady_clock::now(),
                                                             std::chrono::milliseconds(1));
    }

    beast::tcp_stream& tcp() { return beast::get_lowest_layer(stream_); }

    void connect(const tcp::resolver::results_type& results) {
        tcp().expires_after(remaining());
        tcp().async_connect(
            results, [self = this->shared_from_this()](const beast::error_code& ec, const tcp::endpoint&) {
                if (ec) return self->finish(0, ec);
                if constexpr (kTls) {
                    self->handshake();
                } else {
                    self->write();
                }
            });
    }

    void handshake() {
        if constexpr (kTls) {
            std::string error;
            if (!expectServerName(stream_.native_handle(), host_, error)) {
                tlsProblem_ = error;
                return finish(0, asio::error::invalid_argument);
            }
            tcp().expires_after(remaining());
            stream_.async_handshake(asio::ssl::stream_base::client,
                                    [self = this->shared_from_this()](const beast::error_code& ec) {
                                        if (ec) {
                                            self->tlsProblem_ =
                                                describeHandshakeFailure(self->stream_.native_handle(), ec);
                                            return self->finish(0, ec);
                                        }
                                        self->write();
                                    });
        }
    }

    void write() {
        tcp().expires_after(remaining());
        bhttp::async_write(stream_, request_,
                           [self = this->shared_from_this()](const beast::error_code& ec, std::size_t) {
                               if (ec) return self->finish(0, ec);
                               self->read();
                           });
    }

    void read() {
        tcp().expires_after(remaining());
        parser_.body_limit(8 << 20);
        bhttp::async_read(stream_, buffer_, parser_,
                          [self = this->shared_from_this()](const beast::error_code& ec, std::size_t) {
                              if (ec) return self->finish(0, ec);
                              self->finish(self->parser_.get().result_int(), ec);
                          });
    }

    void finish(int status, const beast::error_code& ec) {
        if (!done_) return;
        beast::error_code ignored;
        tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
        tcp().close();
        auto done = std::move(done_);
        done_ = nullptr;
        done(status, status ? std::move(parser_.get().body()) : std::string(), ec, tlsProblem_);
    }

    tcp::resolver resolver_;
    Stream stream_;
    std::string host_;
    bhttp::request<bhttp::string_body> request_;
    bhttp::response_parser<bhttp::string_body> parser_;
    beast::flat_buffer buffer_;
    std::chrono::steady_clock::time_point deadline_;
    std::string tlsProblem_;  // why the TLS handshake failed, when it did
    Done done_;
};

BackendError transportError(const beast::error_code& ec, const std::string& tlsProblem) {
    if (ec == beast::error::timeout) return {"Timeout", "The server did not answer in time", 0};
    if (!tlsProblem.empty())
        return {"ConnectionFailed", "Cannot reach the server securely: " + tlsProblem, 0};
    return {"ConnectionFailed", "Cannot reach the server: " + ec.message(), 0};
}

}  // namespace

BackendHttpClient::BackendHttpClient(BackendHttpClientOptions options) : options_(std::move(options)) {
    if (options_.tls.enabled) {
        tlsContext_ = makeClientTlsContext(options_.tls, tlsSetupError_);
        if (!tlsContext_) spdlog::error("backend: {}", tlsSetupError_);
    }
}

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
    if (options_.tls.enabled && !tlsContext_) {
        asio::post(io_, [this, onAnswer = std::move(onAnswer)] {
            --pending_;
            onAnswer(std::nullopt, BackendError{"ConnectionFailed",
                                                "Cannot reach the server securely: " + tlsSetupError_, 0});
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

    auto done = [this, onAnswer = std::move(onAnswer)](int status, std::string answer,
                                                       const beast::error_code& ec,
                                                       const std::string& tlsProblem) {
        --pending_;
        if (status == 0) return onAnswer(std::nullopt, transportError(ec, tlsProblem));
        BackendError error;
        auto data = wire::readAnswer(status, answer, error);
        onAnswer(std::move(data), error);
    };
    if (tlsContext_) {
        auto call = std::make_shared<HttpCall<beast::ssl_stream<beast::tcp_stream>>>(io_, std::move(done),
                                                                                     *tlsContext_);
        call->start(options_.host, options_.port, std::move(request), options_.timeout);
    } else {
        auto call = std::make_shared<HttpCall<beast::tcp_stream>>(io_, std::move(done));
        call->start(options_.host, options_.port, std::move(request), options_.timeout);
    }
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

void BackendHttpClient::logout() {
    if (ticket_.empty()) return;
    // The server is told without waiting: the ticket is dropped here at once, so nothing later can use
    // it, and a ticket the server no longer knows is already ended.
    send("Logout", "{}", true, [](std::optional<nlohmann::json> data, const BackendError& error) {
        if (!data && error.code != "NotLoggedIn" && error.code != "NotAuthenticated")
            spdlog::warn("backend: the session was not ended on the server: {} ({})", error.message,
                         error.code);
    });
    ticket_.clear();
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
