// The room directory's admission decisions.
#include <gtest/gtest.h>

#include "server/realtime/room_directory.h"

namespace brimvale::server {
namespace {

// Always returns null, so admission is tested without a real Room.
std::shared_ptr<Room> noRoom(void*, const std::string&) {
    return nullptr;
}

// Stores the table number as int32, the type wanted() also uses, and lists both filtered keys in
// lobbyProperties.
RoomSettings match(int table, std::uint32_t maxPlayers = 2) {
    RoomSettings s;
    s.maxPlayers = maxPlayers;
    s.properties = {{"tbl", std::int32_t{table}}, {"isAvailable", true}};
    s.lobbyProperties = {"tbl", "isAvailable"};
    return s;
}

protocol::Properties wanted(int table) {
    return {{"tbl", std::int32_t{table}}, {"isAvailable", true}};
}

TEST(RoomDirectory, RandomJoinTakesTheOldestMatchingRoomAndFullRoomsLeaveThePool) {
    RoomDirectory dir(&noRoom, nullptr, 1);
    const auto first = dir.create("", match(1));
    const auto second = dir.create("", match(1));
    ASSERT_TRUE(first.ok() && second.ok());
    const std::string firstName = first.record->name;
    EXPECT_NE(firstName, second.record->name);
    const auto joined = dir.joinRandom(wanted(1), 0);
    ASSERT_TRUE(joined.ok());
    EXPECT_EQ(joined.record->name, firstName);
    // Creating the room already took the first place, so the first joiner is actor 2.
    EXPECT_EQ(joined.actor, 2);
    // Creator and joiner fill the limit of 2, which leaves just the second room joinable.
    EXPECT_EQ(dir.joinableCount(), 1u);
    EXPECT_EQ(dir.join(firstName).errorCode, protocol::kGameFull);
    EXPECT_EQ(dir.joinRandom(wanted(2), 0).errorCode, protocol::kNoMatchFound);
}

TEST(RoomDirectory, UnavailableRoomsStopMatchingAndEmptyRoomsDisappear) {
    RoomDirectory dir(&noRoom, nullptr, 1);
    // The limit is 0 here and the joinOrCreate below still gets in, so 0 does not mean full.
    const auto made = dir.create("B2A1", match(3, 0));
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(dir.create("B2A1", match(3)).errorCode, protocol::kGameIdAlreadyExists);
    ASSERT_NE(dir.setProperties("B2A1", nullptr, {{"isAvailable", false}}), nullptr);
    EXPECT_FALSE(dir.joinRandom(wanted(3), 0).ok());
    // Hidden from random matching, the room can still be entered by name.
    const auto second = dir.joinOrCreate("B2A1", match(3));
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second.created);
    // Creator and joiner make two members: the first leave returns false, the second empties the
    // room and removes it.
    EXPECT_FALSE(dir.leave("B2A1", nullptr));
    EXPECT_TRUE(dir.leave("B2A1", nullptr));
    EXPECT_EQ(dir.size(), 0u);
    EXPECT_EQ(dir.join("B2A1").errorCode, protocol::kGameDoesNotExist);
    EXPECT_TRUE(dir.joinOrCreate("B2A1", match(3)).created);
}

}  // namespace
}  // namespace brimvale::server
