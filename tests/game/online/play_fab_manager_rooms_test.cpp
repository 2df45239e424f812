// Matchmaking and the room's life through the session manager, with a scripted second device in the
// same fake realtime service: random join, room creation, learning the opponent, the start handshake
// with the entry fee, players leaving, and a lost connection.
#include "game/online/disconnect_from_photon.h"
#include "online_fixture.h"

namespace game::testing {
namespace {

using OnlineRooms = OnlineFixture;

// A missing key and a value of another type both give -1, so a wrong property fails the comparison
// with a readable number instead of throwing from std::get.
std::int32_t intProperty(const bp::Properties& p, const char* key) {
    auto it = p.find(key);
    return it != p.end() && std::holds_alternative<std::int32_t>(it->second)
               ? std::get<std::int32_t>(it->second)
               : -1;
}
// The result is an int so that three outcomes stay apart: 1 for true, 0 for false, and -1 for a
// key that is missing or not a bool.
int boolProperty(const bp::Properties& p, const char* key) {
    auto it = p.find(key);
    return it != p.end() && std::holds_alternative<bool>(it->second) ? std::get<bool>(it->second) : -1;
}
// This is the filter a peer passes to a random join: the room must be for the same table and still
// be open. The table is stored as std::int32_t, the type intProperty looks for.
bp::Properties expectTable(int table) {
    return {{"tbl", std::int32_t{table}}, {"isAvailable", true}};
}

TEST_F(OnlineRooms, RandomJoinFailsThenCreatesATwoPlayerRoomForTheChosenTable) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    gm.tableNumber = 3;
    session().JoinRoomAndStartGame();
    // No room exists yet, so the random join finds nothing and the session goes on to create one;
    // ownership is the sign that this has happened.
    ASSERT_TRUE(runUntil([&] { return gm.roomOwner; }));
    EXPECT_TRUE(session().roomOwner);
    EXPECT_EQ(intProperty(realtime->roomProperties(), "tbl"), 3);
    EXPECT_EQ(boolProperty(realtime->roomProperties(), "isAvailable"), 1);
    EXPECT_EQ(realtime->roomMaxPlayers(), 2u);

    // Another table never meets this room.
    Peer elsewhere(world, realtimeService);
    elsewhere.login("peer-elsewhere", {{"LoggedType", "Guest"}, {"PlayerName", "Zed"}});
    elsewhere.connect();
    elsewhere.realtime->joinRandomRoom(expectTable(2));
    // This peer is not in the peers list, so the test pumps it by hand. The check is on the
    // reported failure, not merely on the lack of a join.
    for (int i = 0; i < 10; ++i) elsewhere.pump();
    EXPECT_TRUE(elsewhere.randomFailed);
}

TEST_F(OnlineRooms, TheCreatorLearnsTheJoinersNameAndClosesTheRoomToOthers) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    gm.tableNumber = 2;
    session().JoinRoomAndStartGame();
    ASSERT_TRUE(runUntil([&] { return gm.roomOwner; }));

    Peer bob(world, realtimeService);
    // A listed peer moves along with the device's own frames, which is how bob's join completes
    // inside runUntil without a pump here.
    peers.push_back(&bob);
    bob.login("peer-bob", {{"LoggedType", "Guest"}, {"PlayerName", "Bob"}});
    bob.connect();
    bob.realtime->joinRandomRoom(expectTable(2));
    ASSERT_TRUE(runUntil([&] { return matching().foundPlayer; }));
    EXPECT_TRUE(bob.joined);
    EXPECT_EQ(gm.nameOpponent, "Bob");
    EXPECT_FALSE(matching().playerRejected);
    EXPECT_FALSE(gm.backButtonMatchPlayers->activeSelf());
    // The room's new property needs a moment to travel before it is read back.
    frames(2);
    // 0 means the property is present and false; a property that had vanished would read as -1.
    EXPECT_EQ(boolProperty(realtime->roomProperties(), "isAvailable"), 0);

    Peer third(world, realtimeService);
    third.login("peer-third", {{"LoggedType", "Guest"}, {"PlayerName", "Cat"}});
    third.connect();
    // This is the filter that let bob in, but the room no longer matches it now that isAvailable
    // is false.
    third.realtime->joinRandomRoom(expectTable(2));
    for (int i = 0; i < 10; ++i) third.pump();
    EXPECT_TRUE(third.randomFailed);
    // The list holds addresses of local peers, so it is emptied before they go out of scope.
    peers.clear();
}

TEST_F(OnlineRooms, TheJoinerLearnsTheCreatorsName) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    Peer ann(world, realtimeService);
    peers.push_back(&ann);
    ann.login("peer-ann", {{"LoggedType", "Guest"}, {"PlayerName", "Ann"}});
    ann.connect();
    ann.realtime->createRoom("", Peer::matchRoom(4));
    // The peer has to be in its own room before the device searches; otherwise the device could
    // find nothing and create a room itself, which is the other test's path.
    for (int i = 0; i < 10 && !ann.joined; ++i) ann.pump();
    gm.tableNumber = 4;
    session().JoinRoomAndStartGame();
    ASSERT_TRUE(runUntil([&] { return matching().foundPlayer; }));
    EXPECT_FALSE(gm.roomOwner);
    EXPECT_EQ(gm.nameOpponent, "Ann");
    EXPECT_EQ(realtime->playerCount(), 2u);
    peers.clear();
}

// Runs one match per row and checks the name shown and the verdict. Despite the general wording, a
// missing name alone does not reject: a Facebook record without one is accepted under a fallback
// name, while an empty record or a guest without a name is rejected.
TEST_F(OnlineRooms, AnOpponentRecordWithoutANicknameRejectsTheMatchWithEachSidesFallbackName) {
    struct Case {
        std::map<std::string, std::string> record;
        bool deviceCreates;
        const char* name;
        bool rejected;
    };
    // For a nameless guest the fallback depends on who made the room: Guest568253 when the device
    // joins and Guest675824 when it creates. An empty record gives the same name on both sides.
    const Case cases[] = {
        {{}, false, "Xgvvx684995", true},
        {{}, true, "Xgvvx684995", true},
        {{{"LoggedType", "Guest"}}, false, "Guest568253", true},
        {{{"LoggedType", "Guest"}}, true, "Guest675824", true},
        {{{"LoggedType", "Facebook"}, {"PlayerName", "Eve"}}, false, "Eve", false},
        {{{"LoggedType", "Facebook"}}, true, "Guest857643", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << n << (c.deviceCreates ? " (device creates)" : ""));
        guestInMenu();
        GameManager& gm = GameManager::Instance();
        Peer other(world, realtimeService);
        peers.push_back(&other);
        // The counter gives each row its own account, so no row reads a record written by an
        // earlier one. It rises only here, after the trace has used it, so the trace and the
        // account carry the same number.
        other.login("peer-case-" + std::to_string(n++), c.record);
        other.connect();
        gm.tableNumber = 5;
        // Whichever side creates the room must be inside it before the other side searches, hence
        // a wait in both branches.
        if (c.deviceCreates) {
            session().JoinRoomAndStartGame();
            ASSERT_TRUE(runUntil([&] { return gm.roomOwner; }));
            other.realtime->joinRandomRoom(expectTable(5));
        } else {
            other.realtime->createRoom("", Peer::matchRoom(5));
            for (int i = 0; i < 10 && !other.joined; ++i) other.pump();
            session().JoinRoomAndStartGame();
        }
        ASSERT_TRUE(runUntil([&] { return matching().foundPlayer; }));
        EXPECT_EQ(gm.nameOpponent, c.name);
        EXPECT_EQ(matching().playerRejected, c.rejected);
        // The peer is destroyed at the end of each pass, so its address must leave the list inside
        // the loop.
        peers.clear();
    }
}

// Follows the creator's side of the start: the opponent reports ready, the device becomes ready,
// the table opens and the server takes the fee. Either ready flag alone must not open the table.
TEST_F(OnlineRooms, TheCreatorOpensTheTableWhenBothAreReadyAndPaysTheFee) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    gm.tableNumber = 1;
    // This local figure differs from the server's fee on purpose. The final balance is 100 - 100 =
    // 0; a result of 60 would mean the device's own number had been charged.
    gm.payoutCoins = 40;
    session().JoinRoomAndStartGame();
    ASSERT_TRUE(runUntil([&] { return gm.roomOwner; }));
    Peer bob(world, realtimeService);
    peers.push_back(&bob);
    bob.login("peer-bob", {{"LoggedType", "Guest"}, {"PlayerName", "Bob"}});
    bob.connect();
    bob.realtime->joinRandomRoom(expectTable(1));
    ASSERT_TRUE(runUntil([&] { return matching().foundPlayer; }));

    // Event 199 says the opponent is ready and carries its cue as index-time, so "3-40" becomes
    // cue 3 with time 40.
    bob.realtime->raiseEvent(199, std::string("3-40"));
    frames(5);
    EXPECT_EQ(gm.opponentCueIndex, 3);
    EXPECT_EQ(gm.opponentCueTime, 40);
    EXPECT_TRUE(session().opponentReady);
    EXPECT_FALSE(inScene("GameScene"));  // this device's own count-down has not ended
    // The server's room: both players at table 1, whose fee the server knows (100 of the guest's 100).
    world->openRoom(realtime->roomName(), {id, bob.playerId}, 1);
    // Setting the flag by hand stands in for the end of the count-down. The server's room is
    // opened before this, since the fee is asked for once the table opens.
    session().imReady = true;
    ASSERT_TRUE(runUntil([this] { return inScene("GameScene"); }, 10));
    // Both flags are cleared as the table opens, so a later match does not begin with a side
    // already counted as ready.
    EXPECT_FALSE(session().opponentReady);
    EXPECT_FALSE(session().imReady);
    frames(2);
    EXPECT_EQ(gm.coinsCount, 0);
    EXPECT_EQ(world->coins(id), 0);
    EXPECT_FALSE(session().matchId().empty()) << "the fee names the match its result is reported for";
    peers.clear();
}

TEST_F(OnlineRooms, TheJoinerOpensTheTableOnlyAfterTheRackPositionsArrive) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    gm.payoutCoins = 25;
    Peer ann(world, realtimeService);
    peers.push_back(&ann);
    ann.login("peer-ann", {{"LoggedType", "Guest"}, {"PlayerName", "Ann"}});
    ann.connect();
    ann.realtime->createRoom("", Peer::matchRoom(6));
    for (int i = 0; i < 10 && !ann.joined; ++i) ann.pump();
    gm.tableNumber = 6;
    session().JoinRoomAndStartGame();
    ASSERT_TRUE(runUntil([&] { return matching().foundPlayer; }));
    world->openRoom(realtime->roomName(), {session().PlayFabId, ann.playerId}, 6);

    // With both sides ready a creator would open the table now; the joiner needs the rack
    // positions as well.
    session().imReady = true;
    ann.realtime->raiseEvent(199, std::string("0-0"));
    frames(30);
    EXPECT_FALSE(inScene("GameScene"));
    // A rack of the wrong length is not a rack: the joiner keeps waiting.
    ann.realtime->raiseEvent(198, bp::PayloadValue{brimvale::protocol::VectorArray{{1, 2, 3}, {4, 5, 6}}});
    frames(30);
    EXPECT_FALSE(inScene("GameScene"));
    brimvale::protocol::VectorArray rack;
    // Fifteen positions make a full rack. Each x is its own number, so entry 1 must hold 2.0,
    // which shows that the order survives the trip.
    for (int n = 1; n <= 15; ++n) rack.push_back({static_cast<float>(n), 5.0f, 0.0f});
    ann.realtime->raiseEvent(198, bp::PayloadValue{rack});
    ASSERT_TRUE(runUntil([this] { return inScene("GameScene"); }, 10));
    ASSERT_EQ(gm.initPositions.size(), 15u);
    EXPECT_EQ(gm.initPositions[1].x, 2.0f);
    EXPECT_TRUE(gm.receivedInitPositions);
    frames(2);
    // Table 6's fee (25 000) is more than the guest's 100: the server refuses it and the coins stay.
    EXPECT_EQ(gm.coinsCount, 100);
    EXPECT_EQ(world->coins(session().PlayFabId), 100);
    peers.clear();
}

// The handler is called directly, so the flags can be checked at once with no frames in between.
// The payloads are a cue index with a letter in it, a number where text belongs, and text where
// positions belong.
TEST_F(OnlineRooms, MalformedStartEventsAreIgnored) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    session().OnEvent(199, std::string("3x-40"), 2);
    session().OnEvent(199, 7, 2);
    session().OnEvent(198, std::string("not positions"), 2);
    EXPECT_FALSE(session().opponentReady);
    EXPECT_FALSE(gm.receivedInitPositions);
}

// Event 141 marks the opponent as away and 142 as back. The flag is true before the canvas is
// hidden, so the last 141 would visibly turn it false if it were still obeyed.
TEST_F(OnlineRooms, PauseEventsMarkTheOpponentOnlyWhileTheMatchingScreenIsShown) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    session().OnEvent(141, 1, 2);
    EXPECT_FALSE(matching().opponentActive);
    session().OnEvent(142, 1, 2);
    EXPECT_TRUE(matching().opponentActive);
    gm.MatchPlayersCanvas->setActive(false);
    session().OnEvent(141, 1, 2);
    EXPECT_TRUE(matching().opponentActive);
}

// The same departure has two outcomes, chosen by readyToAnimateCoins: before the coins animate the
// opponent is rejected, and afterwards the matching ends with the opponent gone. Exactly one of
// the two flags may be set.
TEST_F(OnlineRooms, AnOpponentLeavingDuringMatchingRejectsOrEndsTheMatching) {
    for (bool coinsAnimating : {false, true}) {
        SCOPED_TRACE(coinsAnimating ? "coins animating" : "before the reveal");
        guestInMenu();
        GameManager& gm = GameManager::Instance();
        gm.tableNumber = 2;
        session().JoinRoomAndStartGame();
        ASSERT_TRUE(runUntil([&] { return gm.roomOwner; }));
        Peer bob(world, realtimeService);
        peers.push_back(&bob);
        bob.login("peer-bob", {{"LoggedType", "Guest"}, {"PlayerName", "Bob"}});
        bob.connect();
        bob.realtime->joinRandomRoom(expectTable(2));
        ASSERT_TRUE(runUntil([&] { return matching().foundPlayer; }));
        // Set after the opponent is found and right before the departure, so no frame runs between
        // the choice of case and the event it affects.
        gm.readyToAnimateCoins = coinsAnimating;
        bob.realtime->leaveRoom();
        ASSERT_TRUE(runUntil([&] { return gm.opponentDisconnected; }));
        EXPECT_EQ(matching().playerRejected, !coinsAnimating);
        EXPECT_EQ(matching().endedWithOpponentGone, coinsAnimating);
        peers.clear();
    }
}

TEST_F(OnlineRooms, LeavingTheRoomClearsOwnershipAndTheMatchState) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    session().JoinRoomAndStartGame();
    ASSERT_TRUE(runUntil([&] { return gm.roomOwner; }));
    // Raised by hand so that finding it false afterwards proves it was cleared.
    gm.stopTimer = true;
    // The client leaves directly and not through the session manager, so the clearing has to come
    // from the manager's reaction to having left.
    realtime->leaveRoom();
    ASSERT_TRUE(runUntil([&] { return !gm.roomOwner; }));
    EXPECT_FALSE(session().roomOwner);
    EXPECT_FALSE(gm.stopTimer);
}

TEST_F(OnlineRooms, ALostConnectionRestartsTheSessionThroughTheStartSceneBackToTheMenu) {
    guestInMenu();
    const std::string id = session().PlayFabId;
    // The reference is taken while the manager is alive; it tests false once that object is
    // destroyed, which tells a new manager from a reused one.
    engine::Ref<PlayFabManager> before(&session());
    realtimeService.dropConnection(*realtime);
    // The game is still in the menu when the connection drops, so the start scene is awaited
    // first; only then does reaching the menu prove a full restart.
    ASSERT_TRUE(runUntil([this] { return inScene("LoginSplash"); }));
    ASSERT_TRUE(reachMenu());
    EXPECT_FALSE(before) << "the old session manager is gone";
    EXPECT_TRUE(GameManager::Instance().playfabManager);
    EXPECT_EQ(session().PlayFabId, id);
    EXPECT_EQ(GameManager::Instance().coinsCount, 100);
    // One session manager, one login component and one dialog survive into the menu.
    int sessions = 0;
    // Each object adds 0 or 1, so a manager carried over beside a newly made one would give 2.
    for (auto* o : engine->scene().objects()) sessions += o->getComponent<PlayFabManager>() != nullptr;
    EXPECT_EQ(sessions, 1);
}

TEST_F(OnlineRooms, ALostConnectionWhoseNextLoginFailsShowsTheConnectionLostDialog) {
    guestInMenu();
    // Set after the first login has succeeded, so it is the restart's login that fails.
    world->failNext("LoginWithCustomID", {"ConnectionFailed", "connection refused", 0});
    realtimeService.dropConnection(*realtime);
    ASSERT_TRUE(runUntil([this] { return inScene("LoginSplash"); }));
    EXPECT_TRUE(runUntil([this] { return shown("ConnectionLostCanvas"); }));
}

TEST_F(OnlineRooms, TheDisconnectControlRestartsTheSessionToo) {
    guestInMenu();
    auto& control = engine->scene().createObject("Disconnect").addComponent<DisconnectFromPhoton>();
    control.Disconnect();
    ASSERT_TRUE(runUntil([this] { return inScene("LoginSplash"); }));
    ASSERT_TRUE(reachMenu());
    // Being in the lobby shows that the realtime client has connected again, which the menu scene
    // alone does not say.
    EXPECT_TRUE(session().isInLobby);
}

}  // namespace
}  // namespace game::testing
