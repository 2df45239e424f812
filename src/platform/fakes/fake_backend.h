// In-process BackendService for the game's unit tests. A FakeBackendWorld holds the accounts, records and
// friends that several FakeBackend clients (one per simulated device) share; each client keeps its own
// login. The fake enforces the server's rules and error codes: a login is needed for player calls, other
// players' private keys are hidden, writes go to the caller's own record, a taken e-mail fails with
// "EmailAddressNotAvailable". Continuations run from poll(), never inside the call. Main thread only.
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
    struct Account {
        std::string playerId;
        std::string displayName;
        std::string password;
        std::map<std::string, UserDataRecord> data;
        std::vector<std::string> friends;
    };
    Account* find(const std::string& playerId);
    Account& create();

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
