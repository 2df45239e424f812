// The session's chat connection on the fake chat service: going online, the friends list and whose
// status it watches, and challenges between friends, from the menu of a logged-in guest. The other
// players are scripted: a backend login and a raw chat client each.
#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "game/menu/facebook_friends_menu.h"
#include "game/menu/photon_chat_listener.h"
#include "game/menu/play_fab_friend_script.h"
#include "game/online/invitation_message.h"
#include "online_fixture.h"

namespace game::testing {
namespace {

// Another player: logged in on the backend, and on the chat service with a raw client.
struct ChatPeer : bp::ChatListener {
    ChatPeer(std::shared_ptr<bp::FakeBackendWorld> world, bp::FakeRealtimeService& realtime,
             bp::FakeChatService& chat, const std::string& name)
        : peer(std::move(world), realtime), chat_(chat) {
        // The login has to be done in the constructor, because goOnline() passes id() to the chat
        // service and id() is the player id this login fills in.
        peer.login("peer-" + name, {{"PlayerName", name}, {"LoggedType", "Guest"}});
    }
    Peer peer;
    std::unique_ptr<bp::FakeChatClient> client;
    std::vector<std::pair<std::string, int>> statuses;
    std::vector<std::string> received;
    bool connected = false;

    const std::string& id() const { return peer.playerId; }
    void goOnline() {
        // The client keeps this object as its listener, so a ChatPeer must stay at one address
        // while its client lives. That is why the fixture holds the peers by unique_ptr.
        client = chat_.makeClient(this);
        client->connect(chat_.settingsFor(id()));
    }
    // Dropping the client is how a scripted player leaves the service. From then on pump() does
    // nothing, while connected keeps its old value.
    void goOffline() { client.reset(); }
    void pump() {
        if (client) client->service();
    }
    void onConnected() override { connected = true; }
    void onStatusUpdate(const std::string& user, std::int32_t status) override {
        statuses.emplace_back(user, status);
    }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string&) override {
        if (sender != id()) received.push_back(message);  // not the service's copy of an own message
    }

private:
    bp::FakeChatService& chat_;
};

class ChatSessionTest : public OnlineFixture {
protected:
    bp::FakeChatService chat{"chat-app-for-tests"};
    // Held by pointer so that the references addPeer() hands out stay valid when a later peer
    // makes the vector grow.
    std::vector<std::unique_ptr<ChatPeer>> chatPeers;

    void SetUp() override {
        OnlineFixture::SetUp();
        // The same id the fake service above was built with. Both assignments happen before a test
        // body starts, and so before onlineGuest() brings the game up.
        StaticStrings::PhotonChatID = "chat-app-for-tests";
        chatService = &chat;
    }
    // The chat peers go last. The pump that onlineGuest() registers on the engine walks chatPeers,
    // so they must still be there while the base fixture shuts down.
    void TearDown() override {
        peers.clear();
        OnlineFixture::TearDown();
        chatPeers.clear();
    }
    // Starts the connection but doesn't wait for it: connected turns true once the peer is pumped.
    // The tests therefore add their peers first and let onlineGuest() wait for all of them.
    ChatPeer& addPeer(const std::string& name) {
        auto& p = *chatPeers.emplace_back(std::make_unique<ChatPeer>(world, realtimeService, chat, name));
        p.goOnline();
        return p;
    }
    // The guest in the menu, online on the chat service; its chat peers pumped every frame.
    void onlineGuest() {
        guestInMenu();
        // The raw clients have no loop of their own. Without this pump they would neither connect
        // nor receive anything while runUntil() advances the game.
        engine->addServicePump([this] {
            for (auto& p : chatPeers) p->pump();
        });
        // Waits for both sides, the peers and the session's own chat client, so a test can send a
        // message at once without racing the connection.
        ASSERT_TRUE(runUntil([this] {
            for (auto& p : chatPeers)
                if (!p->connected) return false;
            return GameManager::Instance().chatClient && GameManager::Instance().chatClient->isConnected();
        }));
    }
    // Adds the friend from the guest's side; the peer does nothing for it. An error is not
    // reported by its callback but leaves done false, so it shows up as a failed wait.
    void befriend(const ChatPeer& p) {
        bool done = false;
        backend->addFriend(
            {p.id()}, [&](const bp::EmptyResult&) { done = true; }, [](const bp::BackendError&) {});
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    const std::string& me() { return session().PlayFabId; }
    // Finds an entry by its visible label and returns null while the menu, the label or the name
    // is missing, so it can serve as a wait condition. Hidden entries are found too, which the
    // filter test needs to check activeSelf() on them.
    engine::GameObject* entryNamed(const std::string& name) {
        FacebookFriendsMenu* menu = GameManager::Instance().facebookFriendsMenu.get();
        if (!menu) return nullptr;
        for (const auto& e : menu->friendsObjects) {
            engine::GameObject* label = e ? e->findChild("FriendName") : nullptr;
            auto* t = label ? label->getComponent<engine::Text>() : nullptr;
            if (t && t->text == name) return e.get();
        }
        return nullptr;
    }
    std::string statusWord(engine::GameObject& entry) {
        return entry.getComponent<PlayFabFriendScript>()
            ->statusIndicatorText->getComponent<engine::Text>()
            ->text;
    }
    PhotonChatListener& dialog() {
        return *GameManager::Instance().invitationDialog->getComponent<PhotonChatListener>();
    }
    // The dialog object stays in place and its "Panel" child is switched, so the panel's own flag
    // tells whether the player is being asked something.
    bool dialogShown() { return GameManager::Instance().invitationDialog->findChild("Panel")->activeSelf(); }
    std::string dialogText() { return dialog().text->getComponent<engine::Text>()->text; }
};

TEST_F(ChatSessionTest, TheSessionGoesOnlineAndAWatchingPlayerSeesIt) {
    auto& watcher = addPeer("Wendy");
    onlineGuest();
    // The watcher can subscribe only now, because me() is the guest's player id and exists once
    // the guest has logged in.
    watcher.client->addFriends({me()});
    ASSERT_TRUE(runUntil([&] { return !watcher.statuses.empty(); }));
    // Status 2 stands for online here. The last update is compared, so an earlier offline report
    // for the same user would not matter.
    EXPECT_EQ(watcher.statuses.back(), std::make_pair(me(), 2));
}

TEST_F(ChatSessionTest, FriendsListShowsEachFriendByNameWithOnlineThenOfflineStatus) {
    auto& bob = addPeer("Bob");
    auto& carol = addPeer("Carol");
    auto& stranger = addPeer("Stranger");
    onlineGuest();
    befriend(bob);
    befriend(carol);
    find("InviteButton")->getComponent<engine::Button>()->click();
    ASSERT_TRUE(runUntil([&] { return entryNamed("Bob") && entryNamed("Carol"); }));
    EXPECT_TRUE(shown("FriendsCanvas"));
    EXPECT_FALSE(shown("MenuCanvas"));
    // The watched ids are exactly the two friends, in the order they were added. The stranger is
    // on the chat service as well, but being online doesn't put a player on the list.
    EXPECT_EQ(GameManager::Instance().friendsIDForStatus, (std::vector<std::string>{bob.id(), carol.id()}));
    EXPECT_EQ(entryNamed("Stranger"), nullptr);
    (void)stranger;

    // Entries appear as soon as the friends list is in; the status words arrive later through the
    // chat service, hence a second wait.
    ASSERT_TRUE(runUntil([&] {
        return statusWord(*entryNamed("Bob")) == "Online" && statusWord(*entryNamed("Carol")) == "Online";
    }));
    // Taken before Bob leaves and read again afterwards, so the test also requires that the status
    // change recolours this same entry instead of building a new one.
    auto* mark = entryNamed("Bob")
                     ->getComponent<PlayFabFriendScript>()
                     ->statusIndicator->getComponent<engine::Image>();
    EXPECT_EQ(mark->color.g, 1.0f);
    EXPECT_EQ(mark->color.r, 0.0f);

    bob.goOffline();
    ASSERT_TRUE(runUntil([&] { return statusWord(*entryNamed("Bob")) == "Offline"; }));
    EXPECT_EQ(mark->color.r, 1.0f);
    EXPECT_EQ(mark->color.g, 0.0f);
    EXPECT_EQ(statusWord(*entryNamed("Carol")), "Online");
    const auto& statuses = GameManager::Instance().friendsStatuses;
    // Each stored status is an id and a number as text, with "0" for offline. Bob's pair must have
    // been updated too, not just the entry on screen.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), std::vector<std::string>{bob.id(), "0"}),
              statuses.end());
}

TEST_F(ChatSessionTest, FilterKeepsNamesContainingItInAnyCase) {
    auto& bob = addPeer("Bobby");
    auto& carol = addPeer("Carol");
    onlineGuest();
    befriend(bob);
    befriend(carol);
    find("InviteButton")->getComponent<engine::Button>()->click();
    ASSERT_TRUE(runUntil([&] { return entryNamed("Bobby") && entryNamed("Carol"); }));
    auto* field = find("FriendsFilter")->getComponent<engine::InputField>();
    struct Case {
        const char* filter;
        bool bobShown, carolShown;
    };
    // The cases run one after another on the same list, so entries hidden by "zz" must also come
    // back. "OB" keeps Bobby through the "ob" in B-ob-by, and "ar" keeps Carol through C-ar-ol. No
    // frame runs between setText() and the checks: the filter has to work at once.
    for (const Case& c :
         {Case{"OB", true, false}, Case{"ar", false, true}, Case{"zz", false, false}, Case{"", true, true}}) {
        SCOPED_TRACE(c.filter);
        field->setText(c.filter);
        EXPECT_EQ(entryNamed("Bobby")->activeSelf(), c.bobShown);
        EXPECT_EQ(entryNamed("Carol")->activeSelf(), c.carolShown);
    }
}

TEST_F(ChatSessionTest, ChallengeFromAFriendShowsTheDialogWithTheTableAndFee) {
    auto& bob = addPeer("Bob");
    onlineGuest();
    befriend(bob);
    // The invited player's id comes first and the inviter's second. Bob challenges the guest here,
    // so the guest leads; in the test where the guest challenges Bob the two are swapped.
    const std::string room = invitationRoom(me(), bob.id());
    // The fields are the command, room, inviter's name, fee and table. The checks below follow
    // them: 250 ends up in payoutCoins, 2 in tableNumber, and the name in the dialog text.
    bob.client->sendPrivateMessage(me(), "INVITE_SEND;" + room + ";Bob;250;2");
    ASSERT_TRUE(runUntil([&] { return dialogShown(); }));
    EXPECT_EQ(dialogText(), "Bob invited you to game");
    EXPECT_EQ(GameManager::Instance().payoutCoins, 250);
    EXPECT_EQ(GameManager::Instance().tableNumber, 2);
    EXPECT_EQ(dialog().roomName, room);
    EXPECT_EQ(dialog().senderID, bob.id());
}

TEST_F(ChatSessionTest, InvitationTextsThatAreNotExactlyAProtocolFormFromTheRightPlayerChangeNothing) {
    auto& bob = addPeer("Bob");
    auto& stranger = addPeer("Stranger");
    onlineGuest();
    befriend(bob);
    const std::string fromBob = invitationRoom(me(), bob.id());
    struct Case {
        ChatPeer* sender;
        std::string text;
    };
    // The form that works is "INVITE_SEND;room;Bob;250;2" from a friend, with the room of these
    // two players. The invitation cases each depart from it in one respect; "B;ob", for instance,
    // makes six fields out of five and moves the fee and table along by one.
    const Case cases[] = {
        {&stranger, "INVITE_SEND;" + invitationRoom(me(), stranger.id()) + ";S;250;2"},  // not a friend
        {&bob, "INVITE_SEND;" + invitationRoom(me(), stranger.id()) + ";Bob;250;2"},  // another pair's room
        {&bob, "INVITE_SEND;" + fromBob + ";Bob;250;9"},                              // no such table
        {&bob, "INVITE_SEND;" + fromBob + ";Bob;1;2"},                                // not the table's fee
        {&bob, "INVITE_SEND;" + fromBob + ";Bob;250"},                                // field missing
        {&bob, "xINVITE_SEND;" + fromBob + ";Bob;250;2"},
        {&bob, "INVITE_SEND;" + fromBob + ";B;ob;250;2"},
        {&bob, "INVITE_ACCEPT;" + invitationRoom(bob.id(), me()) + ";Bob"},  // nobody was challenged
        {&bob, "INVITE_REJECT;" + invitationRoom(bob.id(), me()) + ";Bob"},
        {&bob, "hello"},
    };
    GameManager& gm = GameManager::Instance();
    // Remembered so that each refused text can be shown to leave the fee and table as they were,
    // besides opening no dialog.
    const int fee = gm.payoutCoins, table = gm.tableNumber;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.sender->client->sendPrivateMessage(me(), c.text);
        // There is no event to wait for when nothing should happen, so a fixed number of frames
        // gives the message time to arrive and be handled.
        frames(10);
        EXPECT_FALSE(dialogShown());
        EXPECT_EQ(gm.payoutCoins, fee);
        EXPECT_EQ(gm.tableNumber, table);
    }
}

TEST_F(ChatSessionTest, AcceptingAChallengeAnswersByTheCoinsAtHand) {
    auto& bob = addPeer("Bob");
    onlineGuest();
    befriend(bob);
    const std::string room = invitationRoom(me(), bob.id());
    struct Case {
        int coins;
        const char* answer;
        bool coinsDialog;
    };
    // Bob invites twice; the second invitation finds exactly the fee in coins.
    for (const Case& c : {Case{249, "INVITE_REJECT", true}, Case{250, "INVITE_ACCEPT", false}}) {
        SCOPED_TRACE(c.answer);
        // Emptied each round, or the wait below would end at once on the answer of the round
        // before.
        bob.received.clear();
        bob.client->sendPrivateMessage(me(), "INVITE_SEND;" + room + ";Bob;250;2");
        ASSERT_TRUE(runUntil([&] { return dialogShown(); }));
        // Set while the dialog is already open, so the answer must follow from the balance at the
        // click and not from the one when the invitation came in.
        GameManager::Instance().coinsCount = c.coins;
        find("AcceptButton")->getComponent<engine::Button>()->click();
        ASSERT_TRUE(runUntil([&] { return !bob.received.empty(); }));
        EXPECT_EQ(bob.received.back(),
                  std::string(c.answer) + ";" + room + ";" + GameManager::Instance().nameMy);
        EXPECT_FALSE(dialogShown());
        EXPECT_EQ(shown("NotEnoughCoinsDialog"), c.coinsDialog);
        // Hidden by hand so that the second round, which expects no such dialog, doesn't see the
        // one left by the first.
        find("NotEnoughCoinsDialog")->setActive(false);
    }
    // The accepted challenge's room: made by the invitee, named as the inviter formed it.
    ASSERT_TRUE(runUntil([&] { return realtime->inRoom(); }));
    EXPECT_EQ(realtime->roomName(), room);
    EXPECT_EQ(realtime->roomMaxPlayers(), 2u);
    EXPECT_EQ(realtime->roomProperties().count("isAvailable"), 0u);  // never a random join's room
    EXPECT_TRUE(shown("MatchPlayersCanvas"));
}

TEST_F(ChatSessionTest, ChallengingAFriendSendsTheTablesInvitationAndTheAcceptShowsTheConfirmation) {
    auto& bob = addPeer("Bob");
    onlineGuest();
    befriend(bob);
    GameManager& gm = GameManager::Instance();
    gm.challengedFriendID = bob.id();
    gm.coinsCount = 5000;
    // The second argument is the fee and table in message form. It ends up unchanged at the end of
    // the text Bob receives, as ";500;3". The 5000 coins set above cover that fee.
    session().challengeFriend(bob.id(), "500;3");
    ASSERT_TRUE(runUntil([&] { return !bob.received.empty(); }));
    const std::string room = invitationRoom(bob.id(), me());
    EXPECT_EQ(bob.received.back(), "INVITE_SEND;" + room + ";" + gm.nameMy + ";500;3");

    bob.client->sendPrivateMessage(me(), "INVITE_ACCEPT;" + room + ";Bob");
    ASSERT_TRUE(runUntil([&] { return dialogShown(); }));
    EXPECT_EQ(dialogText(), "Bob accepted your invitation");
    // Declining at this point withdraws the guest's own challenge, so Bob gets INVITE_STOP and not
    // INVITE_REJECT. It is his second message, after the INVITE_SEND.
    find("RejectButton")->getComponent<engine::Button>()->click();
    ASSERT_TRUE(runUntil([&] { return bob.received.size() == 2; }));
    EXPECT_EQ(bob.received.back(), "INVITE_STOP;" + room + ";" + gm.nameMy);

    bob.client->sendPrivateMessage(me(), "INVITE_REJECT;" + room + ";Bob");
    ASSERT_TRUE(runUntil([&] { return dialogShown(); }));
    EXPECT_EQ(dialogText(), "Bob can't play right now");
    // A refusal leaves nothing to decide, so the same dialog now offers the OK button in place of
    // the accept button.
    EXPECT_TRUE(shown("OkButton"));
    EXPECT_FALSE(shown("AcceptButton"));
}

}  // namespace
}  // namespace game::testing
