#include "platform/fakes/fake_backend.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace brimvale::platform {

namespace {
BackendError err(int status, std::string code, std::string message = {}) {
    if (message.empty()) message = code;
    return {std::move(code), std::move(message), status};
}
}  // namespace

std::map<std::string, UserDataRecord> FakeBackendWorld::record(const std::string& playerId) const {
    auto it = accounts_.find(playerId);
    return it == accounts_.end() ? std::map<std::string, UserDataRecord>{} : it->second.data;
}

FakeBackendWorld::Account* FakeBackendWorld::find(const std::string& playerId) {
    auto it = accounts_.find(playerId);
    return it == accounts_.end() ? nullptr : &it->second;
}

FakeBackendWorld::Account& FakeBackendWorld::create() {
    char id[17];
    std::snprintf(id, sizeof id, "%016X", nextId_++);
    Account& a = accounts_[id];
    a.playerId = id;
    a.coins = startingCoins;
    a.data["Coins"] = UserDataRecord{std::to_string(a.coins), UserDataPermission::Public};
    return a;
}

FakeBackend::FakeBackend(std::shared_ptr<FakeBackendWorld> world) : world_(std::move(world)) {}

template <typename Result>
void FakeBackend::later(const char* operation, bool needsLogin,
                        std::function<std::optional<BackendError>(Result&)> work, OnSuccess<Result> onSuccess,
                        OnError onError) {
    queue_.push_back([this, op = std::string(operation), needsLogin, work = std::move(work),
                      onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        ++world_->calls_[op];
        std::optional<BackendError> error;
        auto& injected = world_->failures_[op];
        Result result{};
        if (!injected.empty()) {
            error = injected.front();
            injected.pop_front();
        } else if (needsLogin && playerId_.empty()) {
            // As the network client: no call goes out without a session ticket.
            error = BackendError{"NotLoggedIn", "Log in before calling this operation", 0};
        } else if (needsLogin && !world_->find(playerId_)) {
            error = err(401, "NotAuthenticated", "The session ticket is not known");
        } else {
            error = work(result);
        }
        if (error) {
            if (onError) onError(*error);
        } else if (onSuccess) {
            onSuccess(result);
        }
    });
}

void FakeBackend::poll() {
    // Only what was queued before this poll: continuations that call again run next frame.
    std::size_t due = queue_.size();
    for (std::size_t i = 0; i < due && !queue_.empty(); ++i) {
        auto next = std::move(queue_.front());
        queue_.pop_front();
        next();
    }
}

void FakeBackend::loginWithCustomId(const LoginWithCustomIdRequest& request, OnSuccess<LoginResult> onSuccess,
                                    OnError onError) {
    later<LoginResult>(
        "LoginWithCustomID", false,
        [this, request](LoginResult& out) -> std::optional<BackendError> {
            if (request.titleId != world_->titleId) return err(400, "InvalidTitleId");
            if (request.customId.empty()) return err(400, "InvalidParams", "missing field customId");
            auto& ids = world_->customIds_;
            auto it = ids.find(request.customId);
            if (it == ids.end()) {
                if (!request.createAccount) return err(404, "AccountNotFound");
                it = ids.emplace(request.customId, world_->create().playerId).first;
                out.newlyCreated = true;
            }
            out.playerId = playerId_ = it->second;
            out.sessionTicket = "fake-ticket-" + out.playerId;
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::loginWithEmail(const LoginWithEmailRequest& request, OnSuccess<LoginResult> onSuccess,
                                 OnError onError) {
    later<LoginResult>(
        "LoginWithEmailAddress", false,
        [this, request](LoginResult& out) -> std::optional<BackendError> {
            if (request.titleId != world_->titleId) return err(400, "InvalidTitleId");
            auto it = world_->emails_.find(request.email);
            if (it == world_->emails_.end() || world_->find(it->second)->password != request.password) {
                return err(401, "InvalidEmailOrPassword", "The e-mail address or the password is wrong");
            }
            out.playerId = playerId_ = it->second;
            out.sessionTicket = "fake-ticket-" + out.playerId;
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::registerUser(const RegisterUserRequest& request, OnSuccess<LoginResult> onSuccess,
                               OnError onError) {
    later<LoginResult>(
        "RegisterUser", false,
        [this, request](LoginResult& out) -> std::optional<BackendError> {
            if (request.titleId != world_->titleId) return err(400, "InvalidTitleId");
            if (request.email.find('@') == std::string::npos) return err(400, "InvalidEmailAddress");
            if (request.password.size() < 6) return err(400, "InvalidPassword");
            if (request.requireBothUsernameAndEmail && request.username.empty())
                return err(400, "InvalidParams");
            if (world_->emails_.count(request.email)) return err(409, "EmailAddressNotAvailable");
            auto& account = world_->create();
            account.password = request.password;
            world_->emails_[request.email] = account.playerId;
            out.playerId = playerId_ = account.playerId;
            out.newlyCreated = true;
            out.sessionTicket = "fake-ticket-" + out.playerId;
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::loginWithSocialToken(const LoginWithSocialTokenRequest& request,
                                       OnSuccess<LoginResult> onSuccess, OnError onError) {
    later<LoginResult>(
        "LoginWithSocialToken", false,
        [this, request](LoginResult& out) -> std::optional<BackendError> {
            if (request.titleId != world_->titleId) return err(400, "InvalidTitleId");
            auto token = world_->socialTokens_.find(request.accessToken);
            if (token == world_->socialTokens_.end()) return err(401, "InvalidSocialToken");
            auto& ids = world_->socialIds_;
            auto it = ids.find(token->second);
            if (it == ids.end()) {
                if (!request.createAccount) return err(404, "AccountNotFound");
                it = ids.emplace(token->second, world_->create().playerId).first;
                out.newlyCreated = true;
            }
            out.playerId = playerId_ = it->second;
            out.sessionTicket = "fake-ticket-" + out.playerId;
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::sendRecoveryEmail(const SendRecoveryEmailRequest& request, OnSuccess<EmptyResult> onSuccess,
                                    OnError onError) {
    later<EmptyResult>(
        "SendAccountRecoveryEmail", false,
        [this, request](EmptyResult&) -> std::optional<BackendError> {
            if (request.titleId != world_->titleId) return err(400, "InvalidTitleId");
            if (!world_->emails_.count(request.email)) return err(404, "AccountNotFound");
            world_->recoveryMails_.push_back(request.email);
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::updateDisplayName(const UpdateDisplayNameRequest& request,
                                    OnSuccess<UpdateDisplayNameResult> onSuccess, OnError onError) {
    later<UpdateDisplayNameResult>(
        "UpdateUserTitleDisplayName", true,
        [this, request](UpdateDisplayNameResult& out) -> std::optional<BackendError> {
            if (request.displayName.empty()) return err(400, "InvalidParams");
            world_->find(playerId_)->displayName = request.displayName;
            out.displayName = request.displayName;
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::updateUserData(const UpdateUserDataRequest& request, OnSuccess<EmptyResult> onSuccess,
                                 OnError onError) {
    later<EmptyResult>(
        "UpdateUserData", true,
        [this, request](EmptyResult&) -> std::optional<BackendError> {
            for (const auto& [key, value] : request.data) {
                if (key.empty()) return err(400, "KeyTooLong");
                if (key == "Coins") return err(400, "CoinsAreServerKept");
            }
            auto& data = world_->find(playerId_)->data;
            for (const auto& [key, value] : request.data)
                data[key] = UserDataRecord{value, request.permission};
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::getUserData(const GetUserDataRequest& request, OnSuccess<GetUserDataResult> onSuccess,
                              OnError onError) {
    later<GetUserDataResult>(
        "GetUserData", true,
        [this, request](GetUserDataResult& out) -> std::optional<BackendError> {
            std::string whose = request.playerId.empty() ? playerId_ : request.playerId;
            auto* account = world_->find(whose);
            if (!account) return err(404, "AccountNotFound");
            out.playerId = whose;
            for (const auto& [key, record] : account->data) {
                if (whose == playerId_ || record.permission == UserDataPermission::Public)
                    out.data[key] = record;
            }
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::getFriendsList(const GetFriendsListRequest& request,
                                 OnSuccess<GetFriendsListResult> onSuccess, OnError onError) {
    later<GetFriendsListResult>(
        "GetFriendsList", true,
        [this, request](GetFriendsListResult& out) -> std::optional<BackendError> {
            for (const auto& id : world_->find(playerId_)->friends) {
                out.friends.push_back(FriendInfo{id, world_->find(id)->displayName});
            }
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::addFriend(const AddFriendRequest& request, OnSuccess<EmptyResult> onSuccess,
                            OnError onError) {
    later<EmptyResult>(
        "AddFriend", true,
        [this, request](EmptyResult&) -> std::optional<BackendError> {
            if (request.friendPlayerId == playerId_) return err(400, "InvalidParams");
            if (!world_->find(request.friendPlayerId)) return err(404, "AccountNotFound");
            auto& friends = world_->find(playerId_)->friends;
            if (std::find(friends.begin(), friends.end(), request.friendPlayerId) != friends.end()) {
                return err(409, "UsersAlreadyFriends");
            }
            friends.push_back(request.friendPlayerId);
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::removeFriend(const RemoveFriendRequest& request, OnSuccess<EmptyResult> onSuccess,
                               OnError onError) {
    later<EmptyResult>(
        "RemoveFriend", true,
        [this, request](EmptyResult&) -> std::optional<BackendError> {
            auto& friends = world_->find(playerId_)->friends;
            auto it = std::find(friends.begin(), friends.end(), request.friendPlayerId);
            if (it == friends.end()) return err(404, "FriendNotFound");
            friends.erase(it);
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::getRealtimeToken(const GetRealtimeTokenRequest& request,
                                   OnSuccess<RealtimeTokenResult> onSuccess, OnError onError) {
    later<RealtimeTokenResult>(
        "GetRealtimeToken", true,
        [this, request](RealtimeTokenResult& out) -> std::optional<BackendError> {
            if (request.applicationId.empty()) return err(400, "InvalidParams");
            if (!world_->applicationIds.count(request.applicationId)) return err(400, "InvalidApplicationId");
            out.token = "fake-realtime:" + playerId_ + ":" + request.applicationId;
            out.expiresAt = 4'000'000'000;
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

}  // namespace brimvale::platform
