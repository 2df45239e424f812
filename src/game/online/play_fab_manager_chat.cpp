// PlayFabManager: the chat service — the connection and its reconnection, the own online status, the
// friends list that decides whose status is watched, and the invitation messages between friends.
#include <algorithm>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/core/table_choices.h"
#include "game/menu/facebook_friends_menu.h"
#include "game/menu/photon_chat_listener.h"
#include "game/online/control_avatars.h"
#include "game/online/facebook_manager.h"
#include "game/online/play_fab_manager.h"
#include "game/online/player_record_format.h"
#include "game/online/ui_text.h"
#include "platform/social/social_network.h"

namespace game {

namespace bp = brimvale::platform;
namespace keys = PlayerRecordKeys;

namespace {
constexpr const char* kInvitationsChannel = "invitationsChannel";
constexpr std::int32_t kStatusOffline = 0;
// Sent once the invitations channel is subscribed; friends who watch this player receive it
// through onChatStatusUpdate.
constexpr std::int32_t kStatusOnline = 2;
constexpr const char* kChatVersion = "1.0";
// Pause before another attempt after a connection that never came up. A connection that was up and
// dropped is replaced at once instead.
constexpr float kChatRetrySeconds = 2.0f;
// Stored as the opponent's name when the inviter's record lacks its login type or, for a login
// other than Facebook, the player name.
constexpr const char* kNameNoLoginType = "Xgvvx684995";
// The realtime room property that names the table.
constexpr const char* kPropTable = "tbl";

// Looked up on each call because the dialog belongs to the scene, while this manager outlives
// scenes. The result is null when the scene has no dialog, so callers must test it.
PhotonChatListener* invitationDialog() {
    GameManager& gm = GameManager::Instance();
    return gm.invitationDialog ? gm.invitationDialog->getComponent<PhotonChatListener>() : nullptr;
}

// The type selects what the dialog asks or tells: 0 is an incoming challenge (acceptChallenge), 1
// a rejected and 2 an accepted one (onChatPrivateMessage).
void showDialog(int type, const InvitationMessage& m, const std::string& sender) {
    if (auto* dialog = invitationDialog())
        dialog->showInvitationDialog(type, m.nickname, sender, m.room);
    else
        engine::log().info("invitation from {} not shown: no invitation dialog in this scene", sender);
}
}  // namespace

// Serves the first connection and every reconnection alike. PhotonChatID, PlayFabId and authToken
// must be filled in before the call, since they are read here and not again until the next
// connection.
void PlayFabManager::connectToChat() {
    if (chatClosing_) return;
    if (!services.makeChatClient) {
        engine::log().info("no chat service: friends' status and invitations are off");
        return;
    }
    // onChatDisconnected reaches this line from inside the old client's own callback, so the
    // client is only parked here. Resetting it would destroy an object whose method is still on
    // the call stack.
    if (ownChat_) retiredChats_.push_back(std::move(ownChat_));
    ownChat_ = services.makeChatClient(&chatEvents_);
    // This pointer and the GameManager's copy do not own the client. Both must change together
    // with ownChat_, or one would point at a client that is about to be dropped.
    chatClient = ownChat_.get();
    GameManager::Instance().chatClient = chatClient;
    bp::ChatSettings settings = services.chatSettings;
    settings.appId = PhotonChatID;
    settings.appVersion = kChatVersion;
    settings.authValues = {};
    // The chat user is the backend player id. That is why ids from the friends list can be used
    // directly as message recipients and watched users, and why a sender can be compared with
    // PlayFabId.
    settings.authValues.userId = PlayFabId;
    settings.authValues.addAuthParameter("username", PlayFabId);
    settings.authValues.addAuthParameter("Token", authToken);
    chatClient->connect(settings);
}

// Second step of the chain connect, subscribe, publish status. The two flags tell a later
// disconnection that this connection did come up, and let the next outage be logged again.
void PlayFabManager::onChatConnected() {
    chatWasConnected_ = true;
    chatRetryLogged_ = false;
    if (chatClient) chatClient->subscribe({kInvitationsChannel});
}

void PlayFabManager::onChatSubscribed() {
    if (chatClient) chatClient->setOnlineStatus(kStatusOnline);
}

// Chooses between reconnecting at once and waiting. For example, a working connection drops: the
// first call connects again immediately; if that attempt fails too, chatWasConnected_ is false by
// then and the next attempt comes 2 seconds later.
void PlayFabManager::onChatDisconnected() {
    if (chatClosing_) return;
    if (chatClient && chatWasConnected_) {
        engine::log().info("chat service disconnected; connecting again");
        // Must be cleared before connecting, otherwise a failing new attempt would count as a
        // dropped connection and be repeated without a pause.
        chatWasConnected_ = false;
        connectToChat();
        return;
    }
    // A connection that never came up (refused, unreachable) is tried again after a pause, not every
    // frame.
    if (!chatRetryLogged_)
        engine::log().warn("chat service not reached; trying again every {} s", kChatRetrySeconds);
    chatRetryLogged_ = true;
    // Each failed attempt schedules one more. connectToChat checks chatClosing_ again, so a retry
    // still pending when the session ends does nothing.
    invoke("connectToChat", kChatRetrySeconds, [this] { connectToChat(); });
}

// friendsStatuses keeps one row per user, {id, status as text}: a first status of 2 for a user
// adds {id, "2"}, and a later 0 turns that row into {id, "0"} rather than adding another. The row
// is stored even when no friends menu exists.
void PlayFabManager::onChatStatusUpdate(const std::string& user, std::int32_t status) {
    GameManager& gm = GameManager::Instance();
    auto it =
        std::find_if(gm.friendsStatuses.begin(), gm.friendsStatuses.end(),
                     [&](const std::vector<std::string>& pair) { return !pair.empty() && pair[0] == user; });
    if (it == gm.friendsStatuses.end())
        gm.friendsStatuses.push_back({user, std::to_string(status)});
    else
        it->resize(2), (*it)[1] = std::to_string(status);
    if (auto* menu = gm.facebookFriendsMenu.get()) menu->updateFriendStatus(status, user);
}

void PlayFabManager::GetPlayfabFriends() {
    engine::Ref<PlayFabManager> self(this);
    backend().getFriendsList(
        {true},
        [self](const bp::GetFriendsListResult& result) {
            if (!self) return;
            PlayFabManager& m = *self;
            GameManager& gm = GameManager::Instance();
            std::vector<std::string> ids, names, socialIds;
            // The former watch list is removed before the new one is added, so someone who is no
            // longer a friend does not stay watched.
            if (m.chatClient && !gm.friendsIDForStatus.empty())
                m.chatClient->removeFriends(gm.friendsIDForStatus);
            for (std::size_t i = 0; i < result.friends.size(); ++i) {
                const bp::FriendInfo& f = result.friends[i];
                ids.push_back(f.playerId);
                // An empty name holds the place so that names and ids keep the same length and
                // order. The real name comes with the friend's record and is delivered by position
                // and id.
                names.emplace_back();
                // The record is the friend's by the id the backend gave, not by a name the friend chose.
                m.backend().getUserData(
                    {f.playerId},
                    [i, id = f.playerId](const bp::GetUserDataResult& r) {
                        auto name = r.data.find(keys::PlayerName);
                        if (name == r.data.end()) return;
                        // The menu is fetched again when the answer arrives, because the one
                        // present at the time of the request may have gone with its scene.
                        if (auto* menu = GameManager::Instance().facebookFriendsMenu.get())
                            menu->updateName(static_cast<int>(i), name->second.value, id);
                    },
                    [id = f.playerId](const bp::BackendError& e) {
                        engine::log().warn("friend {}'s record not read: {}", id, e.message);
                    });
            }
            gm.friendsIDForStatus = ids;
            if (m.chatClient && !ids.empty()) m.chatClient->addFriends(ids);
            FacebookFriendsMenu* menu = gm.facebookFriendsMenu.get();
            if (menu) menu->addPlayFabFriends(ids, names, socialIds);
            // With a Facebook login the list goes on to the Facebook manager, which asks for the
            // friends who can be invited. Other logins have none of these, so the menu shows its
            // list at once with empty social lists.
            if (m.prefs().getString("LoggedType") == LoggedTypes::Facebook) {
                if (!m.fbManager) m.fbManager = gm.facebookManager;
                if (m.fbManager) m.fbManager->getFacebookInvitableFriends();
            } else if (menu) {
                menu->showFriends({}, {}, {});
            }
        },
        [](const bp::BackendError& e) { engine::log().warn("friends list not read: {}", e.message); });
}

// After the connection check the result is the client's own answer to the send, so true says
// nothing about the recipient having read the message.
bool PlayFabManager::sendInvitation(const std::string& recipient, const InvitationMessage& message) {
    if (!chatClient || !chatClient->isConnected()) {
        engine::log().warn("{} to {} not sent: no chat connection", invitationKeyword(message.kind),
                           recipient);
        return false;
    }
    return chatClient->sendPrivateMessage(recipient, formatInvitation(message));
}

// Builds a complete message with "x" in the nickname's place and parses it, so the caller's text
// passes the same check as a received one. "500;2", for instance, becomes
// "INVITE_SEND;<room>;x;500;2". The room names the invited player first, as the friend's device
// does when it checks the message.
void PlayFabManager::challengeFriend(const std::string& friendId, const std::string& message) {
    // The caller passes "<fee>;<table>"; the table's own fee is what the friend is asked to pay.
    const auto parsed =
        parseInvitation("INVITE_SEND;" + invitationRoom(friendId, PlayFabId) + ";x;" + message);
    if (!parsed) {
        engine::log().error("challenge of {} not sent: \"{}\" is not \"fee;table\"", friendId, message);
        return;
    }
    InvitationMessage send = *parsed;
    // The real nickname is put in after parsing, so a ';' in it cannot shift the fee and table
    // fields; the check below then catches it.
    send.nickname = GameManager::Instance().nameMy;
    if (send.nickname.find(';') != std::string::npos) {
        // The friend's device could not read the fields; the challenge would be ignored there.
        engine::log().warn("challenge of {} not sent: the nickname holds ';'", friendId);
        return;
    }
    sendInvitation(friendId, send);
}

void PlayFabManager::onChatPrivateMessage(const std::string& sender, const std::string& text) {
    if (sender == PlayFabId) return;  // the copy of an own message
    std::string why;
    const auto m = parseInvitation(text, &why);
    if (!m) {
        engine::log().warn("chat message from {} ignored: {}", sender, why);
        return;
    }
    GameManager& gm = GameManager::Instance();
    // The invited player always comes first in the room's name. If A challenges B, A sends
    // invitationRoom(B, A), and B computes the same as its inviteeRoom. Swapping the arguments on
    // one side would make every message fail the room check.
    const std::string inviterRoom = invitationRoom(sender, PlayFabId);  // this player invited `sender`
    const std::string inviteeRoom = invitationRoom(PlayFabId, sender);  // `sender` invited this player
    switch (m->kind) {
        case InvitationKind::Send: {
            const TableChoice* table = findTableChoice(m->table);
            // All three must agree: the room of this pair, a table that is listed, and that
            // table's own fee. A message naming a real table with a lower fee is dropped here.
            if (m->room != inviteeRoom || !table || table->fee != m->fee) {
                engine::log().warn(
                    "invitation from {} ignored: room {} or table {} with fee {} is not one to play", sender,
                    m->room, m->table, m->fee);
                return;
            }
            // Only a friend may challenge: the backend's own list says who is one.
            engine::Ref<PlayFabManager> self(this);
            // Copied because the parsed message ends with this call, while the friends list
            // arrives later.
            InvitationMessage send = *m;
            backend().getFriendsList(
                {true},
                [self, sender, send](const bp::GetFriendsListResult& r) {
                    const bool isFriend =
                        std::any_of(r.friends.begin(), r.friends.end(),
                                    [&](const bp::FriendInfo& f) { return f.playerId == sender; });
                    if (!isFriend) {
                        engine::log().warn("invitation from {} ignored: not a friend", sender);
                        return;
                    }
                    if (self) self->acceptChallenge(sender, send);
                },
                [sender](const bp::BackendError& e) {
                    engine::log().warn("invitation from {} ignored: friends list not read ({})", sender,
                                       e.message);
                });
            return;
        }
        case InvitationKind::Accept:
        case InvitationKind::Reject:
            // Only the friend held in challengedFriendID may answer, so a late reply from someone
            // challenged earlier does not open a dialog.
            if (sender != gm.challengedFriendID || m->room != inviterRoom) {
                engine::log().warn("{} from {} ignored: not the friend challenged for room {}",
                                   invitationKeyword(m->kind), sender, m->room);
                return;
            }
            showDialog(m->kind == InvitationKind::Accept ? 2 : 1, *m, sender);
            return;
        case InvitationKind::Start:
            return;
        case InvitationKind::Stop: {
            if (m->room != inviteeRoom) {
                engine::log().warn("INVITE_STOP from {} ignored: room {} is not theirs", sender, m->room);
                return;
            }
            // Set before the inviter's record is requested, so the waiting screen has the flag
            // even if that read fails.
            if (gm.MatchPlayersCanvas)
                if (auto* screen = gm.MatchPlayersCanvas->getComponentInChildren<ControlAvatars>())
                    screen->playerRejected = true;
            engine::Ref<PlayFabManager> self(this);
            backend().getUserData(
                {sender},
                [self](const bp::GetUserDataResult& r) {
                    if (self) self->applyInviterRecord(r.data);
                },
                [](const bp::BackendError& e) {
                    engine::log().warn("inviter's record not read: {}", e.message);
                });
            return;
        }
    }
}

// Stores the terms and asks the player; no room is joined here. The table number must be in place
// before the room is made, because joinInvitationRoom publishes it as a room property.
void PlayFabManager::acceptChallenge(const std::string& sender, const InvitationMessage& m) {
    GameManager& gm = GameManager::Instance();
    gm.payoutCoins = m.fee;
    gm.tableNumber = m.table;
    showDialog(0, m, sender);
}

// Facebook is tested first and needs no name here, as getOpponentData handles the whole record.
// Otherwise both login type and name must be present; a record with only one of them gets the
// fallback name and marks the player as rejected.
void PlayFabManager::applyInviterRecord(const Record& record) {
    GameManager& gm = GameManager::Instance();
    auto type = record.find(keys::LoggedType);
    auto name = record.find(keys::PlayerName);
    if (type != record.end() && type->second.value == LoggedTypes::Facebook) {
        getOpponentData(record);
    } else if (type != record.end() && name != record.end()) {
        gm.nameOpponent = name->second.value;
        markOpponentFound();
        setShown(backButtonMatchPlayers, false);
    } else {
        gm.nameOpponent = kNameNoLoginType;
        markOpponentFound();
        if (auto* screen = gm.controlAvatars.get()) screen->playerRejected = true;
    }
}

void PlayFabManager::inviteSocialFriend(const std::string& socialId) {
    if (!services.social) {
        engine::log().warn("invitation of {} not sent: no social network", socialId);
        return;
    }
    engine::Ref<PlayFabManager> self(this);
    services.social->appRequest(
        {StaticStrings::facebookInviteMessage, {socialId}}, [self, socialId](const bp::AppRequestResult& r) {
            // Cancelling and failing both end here, so the reward is asked for only after a
            // request that went out.
            if (r.cancelled || !r.error.empty()) {
                engine::log().info("invitation of {} not sent: {}", socialId,
                                   r.cancelled ? "cancelled" : r.error);
                return;
            }
            if (!self) return;
            // The friend's social id goes along as the reference that ties the reward to this one
            // invitation.
            self->backend().claimReward(
                {bp::RewardType::Invite, socialId},
                [self](const bp::RewardResult& reward) {
                    if (self) self->showCoins(reward.coins);
                },
                [](const bp::BackendError& e) {
                    engine::log().info("invite reward not credited: {} ({})", e.message, e.code);
                });
        });
}

// The callbacks hold only `done`, not this component, so `done` may run after the manager is gone
// and must guard whatever it captures. An empty `done` is allowed.
void PlayFabManager::addFriend(const std::string& friendId, std::function<void(bool)> done) {
    backend().addFriend(
        {friendId},
        [done](const bp::EmptyResult&) {
            engine::log().info("Added friend successfully");
            if (done) done(true);
        },
        [done](const bp::BackendError& e) {
            engine::log().warn("Error adding friend: {}", e.code);
            if (done) done(false);
        });
}

// Both sides must pass the same room name. Only the creating side supplies options; the other
// joins the room as it finds it.
void PlayFabManager::joinInvitationRoom(const std::string& room, bool createWhenMissing) {
    if (!createWhenMissing) {
        realtime().joinRoom(room);
        return;
    }
    bp::RoomOptions options;
    options.maxPlayers = 2;
    options.isVisible = false;
    options.isOpen = true;
    // Taken from the current tableNumber, so that must be set before the call. The explicit 32-bit
    // type fixes how the number is stored in the property.
    options.customRoomProperties = {{kPropTable, std::int32_t{GameManager::Instance().tableNumber}}};
    realtime().joinOrCreateRoom(room, options);
}

}  // namespace game
