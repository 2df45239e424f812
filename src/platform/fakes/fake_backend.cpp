/*
 * Plays the backend service in memory. A request is queued by later() with a piece of work and its
 * two callbacks; poll() runs the work against the FakeBackendWorld, then calls the success or the
 * error callback. A successful login or registration stores the player id in the client, and
 * operations that need a login act on that id. Coins move through changeCoins(), whose per-account
 * ledger is what stops fees, prizes, purchases and rewards from being applied twice.
 */
#include "platform/fakes/fake_backend.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace brimvale::platform {

namespace {
// Takes the status first, although BackendError holds it last. Without a message the code doubles
// as the message, so the copy has to be made before the code is moved out.
BackendError err(int status, std::string code, std::string message = {}) {
    if (message.empty()) message = code;
    return {std::move(code), std::move(message), status};
}
}  // namespace

// Returns a copy, so a test can keep it while later calls change the account. An unknown player
// gives an empty map, the same as an account without data.
std::map<std::string, UserDataRecord> FakeBackendWorld::record(const std::string& playerId) const {
    auto it = accounts_.find(playerId);
    return it == accounts_.end() ? std::map<std::string, UserDataRecord>{} : it->second.data;
}

// Null for an unknown id. Work that runs behind the login check in later() may dereference the
// result for the current player; ids from a request have to be tested.
FakeBackendWorld::Account* FakeBackendWorld::find(const std::string& playerId) {
    auto it = accounts_.find(playerId);
    return it == accounts_.end() ? nullptr : &it->second;
}

// Player ids are the counter as 16 upper-case hex digits, padded with zeros: 26 gives
// 000000000000001A. The buffer's seventeenth byte holds the terminator.
FakeBackendWorld::Account& FakeBackendWorld::create() {
    char id[17];
    std::snprintf(id, sizeof id, "%016X", nextId_++);
    Account& a = accounts_[id];
    a.playerId = id;
    // Starting coins go through the ledger like other changes, which also writes the public
    // "Coins" record. The account needs its playerId and an empty ledger at this point, nothing
    // more.
    changeCoins(a, startingCoins, "starting_coins", "account");
    // Owned items are kept as quoted indexes. Cue 0 belongs to a new account, which is why
    // buyShopItem() refuses to sell it.
    a.data["Cues"] = UserDataRecord{"'0'", UserDataPermission::Public};
    a.data["Chats"] = UserDataRecord{"", UserDataPermission::Public};
    return a;
}

// Each call makes a new room instance, even for a name in use. The name then leads to the newest
// instance for payEntryFee(), while the older one stays in rooms_, so its matches can still be
// reported by match id.
void FakeBackendWorld::openRoom(const std::string& name, std::vector<std::string> playerIds, int table) {
    const std::string instanceId = "room" + std::to_string(nextInstance_++);
    Room& room = rooms_[instanceId];
    room.instanceId = instanceId;
    room.playerIds = std::move(playerIds);
    room.table = table;
    roomNames_[name] = instanceId;
}

// The returned text is what a client submits; receiptId is what the ledger remembers on
// redemption. Two texts issued with the same receiptId therefore credit an account once.
std::string FakeBackendWorld::issueReceipt(const std::string& receiptId, const std::string& productId,
                                           const std::string& playerId) {
    const std::string text = "fake-receipt:" + std::to_string(receipts_.size() + 1);
    receipts_[text] = Receipt{receiptId, productId, playerId};
    return text;
}

std::int64_t FakeBackendWorld::coins(const std::string& playerId) const {
    auto it = accounts_.find(playerId);
    return it == accounts_.end() ? 0 : it->second.coins;
}

// Applies a signed amount, or returns an error and leaves the account as it was. A reason and
// reference pair is accepted once per account, however long ago it was entered. The checks run in
// the order duplicate, daily cap, balance, so a repeated claim is reported as a duplicate even
// when the cap is also reached. A cap of 0 means no daily limit.
std::optional<BackendError> FakeBackendWorld::changeCoins(Account& account, std::int64_t amount,
                                                          const std::string& reason,
                                                          const std::string& reference, int cap) {
    // Rounds down to a multiple of 86400: with now at 200000 the remainder is 27200 and the day
    // starts at 172800. An entry at 172799 then no longer counts towards the cap.
    const std::int64_t dayStart = now - now % 86400;
    int today = 0;
    for (const auto& e : account.ledger) {
        if (e.reason == reason && e.reference == reference) return err(409, "Duplicate");
        if (e.reason == reason && e.at >= dayStart) ++today;
    }
    if (cap > 0 && today >= cap) return err(409, "RewardLimitReached");
    // A balance may reach exactly 0: a fee of 100 from 100 coins passes, from 99 it is refused.
    if (account.coins + amount < 0) return err(409, "InsufficientCoins");
    account.coins += amount;
    account.ledger.push_back(CoinEntry{reason, reference, now});
    // The record mirrors the balance as text for getUserData(). It is written beside the ledger
    // entry so the two cannot drift apart, and it is public so that other players can read it.
    account.data["Coins"] = UserDataRecord{std::to_string(account.coins), UserDataPermission::Public};
    return std::nullopt;
}

FakeBackend::FakeBackend(std::shared_ptr<FakeBackendWorld> world) : world_(std::move(world)) {}

// Queues one operation. The login check, the work and the callback run together when poll()
// reaches the entry, so a call queued right behind a login already sees the player that login set.
// The entry holds a plain pointer to this object, so a callback must not destroy the client while
// poll() is running.
template <typename Result>
void FakeBackend::later(const char* operation, bool needsLogin,
                        std::function<std::optional<BackendError>(Result&)> work, OnSuccess<Result> onSuccess,
                        OnError onError) {
    queue_.push_back([this, op = std::string(operation), needsLogin, work = std::move(work),
                      onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        // Counted when the entry runs, not when it is queued, and counted for failed calls too.
        ++world_->calls_[op];
        std::optional<BackendError> error;
        // Injected failures are used up one per call, oldest first. They come before the login
        // check and replace the work, so the world stays unchanged by a call that fails this way.
        auto& injected = world_->failures_[op];
        Result result{};
        if (!injected.empty()) {
            error = injected.front();
            injected.pop_front();
        } else if (needsLogin && playerId_.empty()) {
            // As the network client: no call goes out without a session ticket.
            error = BackendError{"NotLoggedIn", "Log in before calling this operation", 0};
        } else if (needsLogin && !world_->find(playerId_)) {
            // Besides reporting the error, this branch guarantees that work needing a login finds
            // an account for playerId_, which is why that work dereferences find(playerId_)
            // without a test.
            error = err(401, "NotAuthenticated", "The session ticket is not known");
        } else {
            error = work(result);
        }
        // By now the work has made its changes, so a callback that looks at the world sees them.
        // On an error the result is dropped, even if partly filled. Either callback may be empty.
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
    // The second condition matters when a callback calls poll() itself: the inner call may drain
    // entries this loop had counted.
    for (std::size_t i = 0; i < due && !queue_.empty(); ++i) {
        // The entry leaves the queue before it runs, so calls made from its callback can append to
        // the queue, and a nested poll() cannot run it a second time.
        auto next = std::move(queue_.front());
        queue_.pop_front();
        next();
    }
}

// An unknown custom id gets a new account if the request allows creation, and the id is then bound
// to it, so the next login with it finds the same player. playerId_ is set at the very end: a
// failed login leaves the previous player logged in.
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

// An unknown address and a wrong password give the same error, so a caller cannot tell them apart.
// The account lookup relies on emails_ holding ids of existing accounts, as registerUser() stores
// them.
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

// The account is created after the last check, so a refused registration leaves nothing behind.
// Success also logs the new player in, with no separate login call needed.
void FakeBackend::registerUser(const RegisterUserRequest& request, OnSuccess<LoginResult> onSuccess,
                               OnError onError) {
    later<LoginResult>(
        "RegisterUser", false,
        [this, request](LoginResult& out) -> std::optional<BackendError> {
            if (request.titleId != world_->titleId) return err(400, "InvalidTitleId");
            if (request.email.find('@') == std::string::npos) return err(400, "InvalidEmailAddress");
            // Five characters are refused and six accepted, counted in bytes.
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

// Resolves in two steps: the access token gives a social identity, and the identity gives the
// player. Different tokens for one identity therefore reach the same account.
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

// Works without a login, since a player who lost the password has none. Nothing is sent: the
// address is appended to recoveryMails_, once per successful request.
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

// Keys absent from the request keep their value and permission; those present take the request's
// single permission.
void FakeBackend::updateUserData(const UpdateUserDataRequest& request, OnSuccess<EmptyResult> onSuccess,
                                 OnError onError) {
    later<EmptyResult>(
        "UpdateUserData", true,
        [this, request](EmptyResult&) -> std::optional<BackendError> {
            // The keys are checked in a pass of their own before the first write, so one refused
            // key leaves the whole record unchanged. The three reserved keys are written by
            // changeCoins(), create() and buyShopItem().
            for (const auto& [key, value] : request.data) {
                if (key.empty()) return err(400, "KeyTooLong");
                if (key == "Coins") return err(400, "CoinsAreServerKept");
                if (key == "Cues" || key == "Chats") return err(400, "OwnedItemsAreServerKept");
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
            // An empty id asks for the caller's own data. For another player, records that are not
            // public are left out without an error, so a missing key can mean either absent or
            // private.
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
            // Names are looked up at the time of the call, so a friend's rename shows in the next
            // list. The lookup is not tested for null because addFriend() admits ids that have an
            // account.
            for (const auto& id : world_->find(playerId_)->friends) {
                out.friends.push_back(FriendInfo{id, world_->find(id)->displayName});
            }
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

// Friendship is one-sided: the other player's list is not touched, so each of the two has to add
// the other.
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

// Like adding, this changes the caller's list alone. The remaining friends keep their order.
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
            // A fixed value that does not follow the world's clock, so moving now does not alter
            // it.
            out.expiresAt = 4'000'000'000;
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

void FakeBackend::getCoins(const GetCoinsRequest&, OnSuccess<CoinsResult> onSuccess, OnError onError) {
    later<CoinsResult>(
        "GetCoins", true,
        [this](CoinsResult& out) -> std::optional<BackendError> {
            out.coins = world_->find(playerId_)->coins;
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

// Charges the caller for a match in the room and returns its id. In a fresh room3, the first
// player to pay starts "room3/1" and the second joins it. A further payment by either of them then
// starts "room3/2".
void FakeBackend::payEntryFee(const PayEntryFeeRequest& request, OnSuccess<EntryFeeResult> onSuccess,
                              OnError onError) {
    later<EntryFeeResult>(
        "PayEntryFee", true,
        [this, request](EntryFeeResult& out) -> std::optional<BackendError> {
            auto name = world_->roomNames_.find(request.roomName);
            if (name == world_->roomNames_.end()) return err(404, "RoomNotFound");
            auto& room = world_->rooms_[name->second];
            auto in = [](const std::vector<std::string>& list, const std::string& id) {
                return std::find(list.begin(), list.end(), id) != list.end();
            };
            if (!in(room.playerIds, playerId_)) return err(403, "NotInRoom");
            if (room.playerIds.size() != 2) return err(409, "MatchNotReady");
            // Tables count from 1, so table 1 uses tableFees[0]. The range is checked before the
            // index is formed.
            if (room.table < 1 || room.table > static_cast<int>(world_->tableFees.size()))
                return err(400, "UnknownTable");
            std::int64_t fee = world_->tableFees[static_cast<std::size_t>(room.table - 1)];
            auto& account = *world_->find(playerId_);
            // The same numbering as the server: join the other player's match, repeat one's own, or start
            // the next.
            std::uint64_t number = room.current + 1;
            // A current of 0 means the room has had no match, so there is none to join or repeat.
            if (room.current > 0) {
                auto& latest = room.matches[room.current];
                // A repeated call while the opponent has not paid returns the same match and takes
                // no coins, so a client may retry after a lost answer.
                if (in(latest.paid, playerId_) && latest.paid.size() < 2) {
                    out = {room.instanceId + "/" + std::to_string(room.current), latest.fee, account.coins};
                    return std::nullopt;
                }
                // The waiting payer must still be in the room; otherwise a new match starts.
                // Joining uses the fee stored with the match, so both pay the same even if the
                // table's fee has changed since.
                if (latest.paid.size() == 1 && in(room.playerIds, latest.paid[0])) {
                    number = room.current;
                    fee = latest.fee;
                }
            }
            const std::string matchId = room.instanceId + "/" + std::to_string(number);
            // Payment comes before the room is changed. If the coins do not suffice, the match
            // number does not advance and the player is not listed as paid.
            if (auto e = world_->changeCoins(account, -fee, "entry_fee", matchId)) return e;
            if (number != room.current) {
                room.current = number;
                room.matches[number] = FakeBackendWorld::Match{fee, {}, {}};
            }
            room.matches[number].paid.push_back(playerId_);
            out = {matchId, fee, account.coins};
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

// Records the caller's view of who won. The prize is paid once both payers have reported the same
// winner; two different answers settle the match without a payment.
void FakeBackend::reportMatchResult(const ReportMatchResultRequest& request,
                                    OnSuccess<MatchResultResult> onSuccess, OnError onError) {
    later<MatchResultResult>(
        "ReportMatchResult", true,
        [this, request](MatchResultResult& out) -> std::optional<BackendError> {
            auto slash = request.matchId.rfind('/');
            // Without a slash this looks up the whole string, which is harmless because the next
            // line rejects that case.
            auto room = world_->rooms_.find(request.matchId.substr(0, slash));
            if (slash == std::string::npos || room == world_->rooms_.end()) return err(404, "MatchNotFound");
            std::uint64_t number = 0;
            // An id ending in the slash, such as "room3/", leaves the number at 0. Matches are
            // numbered from 1, so it is not found below.
            for (char c : request.matchId.substr(slash + 1)) {
                if (c < '0' || c > '9') return err(404, "MatchNotFound");
                number = number * 10 + static_cast<std::uint64_t>(c - '0');
            }
            auto it = room->second.matches.find(number);
            if (it == room->second.matches.end()) return err(404, "MatchNotFound");
            auto& match = it->second;
            auto in = [&](const std::string& id) {
                return std::find(match.paid.begin(), match.paid.end(), id) != match.paid.end();
            };
            if (!in(playerId_)) return err(403, "NotInMatch");
            if (match.paid.size() != 2) return err(409, "MatchNotReady");
            if (!in(request.winnerPlayerId)) return err(400, "InvalidParams");
            // Repeating one's own report is accepted, but the winner named in it cannot be
            // changed.
            auto mine = match.reports.find(playerId_);
            if (mine != match.reports.end() && mine->second != request.winnerPlayerId)
                return err(409, "ResultAlreadyReported");
            match.reports[playerId_] = request.winnerPlayerId;
            // Both fees together: a fee of 100 makes a prize of 200. It is filled in even while
            // the other report is missing, so callers need prizePaid to know whether it was paid.
            out.prize = 2 * match.fee;
            out.settled = match.reports.size() == 2;
            if (out.settled && match.reports.begin()->second == std::next(match.reports.begin())->second) {
                // The match id is the ledger reference, so a report repeated after settlement is
                // refused there as a duplicate and the winner is not paid again. The answer still
                // says the prize is paid, which holds.
                world_->changeCoins(*world_->find(request.winnerPlayerId), out.prize, "match_prize",
                                    request.matchId);
                out.prizePaid = true;
            }
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

// Takes the price and appends the item to the player's public list of owned items. Cues and chats
// have separate price lists and separate ledger reasons, so cue 3 and chat 3 do not collide.
void FakeBackend::buyShopItem(const BuyShopItemRequest& request, OnSuccess<ShopPurchaseResult> onSuccess,
                              OnError onError) {
    later<ShopPurchaseResult>(
        "BuyShopItem", true,
        [this, request](ShopPurchaseResult& out) -> std::optional<BackendError> {
            const bool cue = request.itemType == ShopItemType::Cue;
            const auto& prices = cue ? world_->cuePrices : world_->chatPrices;
            if (request.index < 0) return err(400, "InvalidParams");
            if (request.index >= static_cast<int>(prices.size())) return err(400, "UnknownItem");
            if (cue && request.index == 0) return err(409, "ItemAlreadyOwned");
            auto& account = *world_->find(playerId_);
            const std::string key = cue ? "Cues" : "Chats";
            const std::string item = std::to_string(request.index);
            std::string owned = account.data.count(key) ? account.data[key].value : "";
            // The quotes are part of the search, so owning '12' does not count as owning '1'.
            if (owned.find("'" + item + "'") != std::string::npos) return err(409, "ItemAlreadyOwned");
            auto e = world_->changeCoins(account, -prices[static_cast<std::size_t>(request.index)],
                                         cue ? "shop_cue" : "shop_chat", item);
            // The ledger is a second guard: an item once bought stays refused even if the owned
            // list does not show it.
            if (e && e->code == "Duplicate") return err(409, "ItemAlreadyOwned");
            if (e) return e;
            // Buying cue 3 with a new account turns '0' into '0';'3'.
            owned += ";'" + item + "'";
            account.data[key] = UserDataRecord{owned, UserDataPermission::Public};
            out = {account.coins, owned};
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

// A receipt counts for the player it was issued to. Anyone else gets the same error as for an
// unknown text, and the receipt stays usable by its owner.
void FakeBackend::redeemPurchaseReceipt(const RedeemPurchaseReceiptRequest& request,
                                        OnSuccess<PurchaseCreditResult> onSuccess, OnError onError) {
    later<PurchaseCreditResult>(
        "RedeemPurchaseReceipt", true,
        [this, request](PurchaseCreditResult& out) -> std::optional<BackendError> {
            if (request.receipt.empty()) return err(400, "InvalidParams");
            auto it = world_->receipts_.find(request.receipt);
            if (it == world_->receipts_.end() || it->second.playerId != playerId_)
                return err(400, "InvalidReceipt");
            static const std::map<std::string, std::int64_t> kProducts = {
                {"pool_1000_coins", 1000},   {"pool_5000_coins", 5000},     {"pool_10000_coins", 10000},
                {"pool_50000_coins", 50000}, {"pool_100000_coins", 100000},
            };
            auto product = kProducts.find(it->second.productId);
            if (product == kProducts.end()) return err(400, "UnknownProduct");
            auto& account = *world_->find(playerId_);
            // Receipts are not removed after use. The ledger entry under the receiptId is what
            // makes a second redemption fail.
            auto e = world_->changeCoins(account, product->second, "purchase", it->second.receiptId);
            if (e && e->code == "Duplicate") return err(409, "ReceiptAlreadyUsed");
            if (e) return e;
            out = {product->first, product->second, account.coins};
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

// Ad rewards are limited by their daily cap alone. Invite and share rewards also need a reference
// and pay once for it, each kind with its own amount, cap and ledger reason.
void FakeBackend::claimReward(const ClaimRewardRequest& request, OnSuccess<RewardResult> onSuccess,
                              OnError onError) {
    later<RewardResult>(
        "ClaimReward", true,
        [this, request](RewardResult& out) -> std::optional<BackendError> {
            auto& w = *world_;
            auto& account = *w.find(playerId_);
            std::int64_t amount = w.adReward;
            int cap = w.adRewardsPerDay;
            std::string reason = "ad_reward";
            // A successful claim adds a ledger entry, so the size gives a new reference each time:
            // with one entry it is "ad1", after that claim "ad2". Ad claims thus do not meet the
            // duplicate check.
            std::string reference = "ad" + std::to_string(account.ledger.size());
            if (request.rewardType != RewardType::Ad) {
                if (request.reference.empty()) return err(400, "InvalidParams");
                const bool invite = request.rewardType == RewardType::Invite;
                amount = invite ? w.inviteReward : w.shareReward;
                cap = invite ? w.inviteRewardsPerDay : w.shareRewardsPerDay;
                reason = invite ? "invite_reward" : "share_reward";
                reference = request.reference;
            }
            // This has to be caught here because changeCoins() reads a cap of 0 as unlimited,
            // while for a reward it means none are given.
            if (cap <= 0) return err(409, "RewardLimitReached");
            auto e = w.changeCoins(account, amount, reason, reference, cap);
            if (e && e->code == "Duplicate") return err(409, "RewardAlreadyClaimed");
            if (e) return e;
            out = {amount, account.coins};
            return std::nullopt;
        },
        std::move(onSuccess), std::move(onError));
}

}  // namespace brimvale::platform
