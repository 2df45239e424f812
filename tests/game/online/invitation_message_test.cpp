#include "game/online/invitation_message.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(InvitationMessage, RoomIsTheInviteesIdFollowedByTheInvitersId) {
    EXPECT_EQ(invitationRoom("B2", "A1"), "B2A1");
}

TEST(InvitationMessage, EveryFormRoundTripsThroughItsText) {
    struct Case {
        InvitationMessage message;
        const char* text;
    };
    const Case cases[] = {
        {{InvitationKind::Send, "B2A1", "Ann", 250, 2}, "INVITE_SEND;B2A1;Ann;250;2"},
        {{InvitationKind::Accept, "B2A1", "Bob", 0, 0}, "INVITE_ACCEPT;B2A1;Bob"},
        {{InvitationKind::Reject, "B2A1", "Bob", 0, 0}, "INVITE_REJECT;B2A1;Bob"},
        {{InvitationKind::Start, "B2A1", "Ann", 0, 0}, "INVITE_START;B2A1;Ann"},
        {{InvitationKind::Stop, "B2A1", "Ann", 0, 0}, "INVITE_STOP;B2A1;Ann"},
        // A nickname may be empty and may hold the other keywords: the fields stay in place.
        {{InvitationKind::Send, "B2A1", "INVITE_ACCEPT", 0, 7}, "INVITE_SEND;B2A1;INVITE_ACCEPT;0;7"},
        {{InvitationKind::Stop, "B2A1", "", 0, 0}, "INVITE_STOP;B2A1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatInvitation(c.message), c.text);
        auto parsed = parseInvitation(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->kind, c.message.kind);
        EXPECT_EQ(parsed->room, c.message.room);
        EXPECT_EQ(parsed->nickname, c.message.nickname);
        EXPECT_EQ(parsed->fee, c.message.fee);
        EXPECT_EQ(parsed->table, c.message.table);
    }
}

TEST(InvitationMessage, TextsNotExactlyOfAFormAreRefused) {
    const char* refused[] = {
        "",
        "hello",
        "invite_send;B2A1;Ann;250;2",          // keywords are exact
        " INVITE_SEND;B2A1;Ann;250;2",         // the keyword comes first
        "xINVITE_SEND;B2A1;Ann;250;2",         //
        "INVITE_SENDX;B2A1;Ann;250;2",         //
        "INVITE_SEND",                         // fields missing
        "INVITE_SEND;B2A1;Ann;250",            //
        "INVITE_SEND;B2A1;An;n;250;2",         // a nickname with ";" shifts the fields
        "INVITE_SEND;B2A1;Ann;250;2;",         // one field too many
        "INVITE_SEND;;Ann;250;2",              // no room
        "INVITE_SEND;B2 A1;Ann;250;2",         // a room is letters and digits
        "INVITE_SEND;B2/../A1;Ann;250;2",      //
        "INVITE_SEND;B2A1;Ann;-250;2",         // fee and table are plain decimals
        "INVITE_SEND;B2A1;Ann;+250;2",         //
        "INVITE_SEND;B2A1;Ann;0250;2",         //
        "INVITE_SEND;B2A1;Ann;250;2x",         //
        "INVITE_SEND;B2A1;Ann;250;",           //
        "INVITE_SEND;B2A1;Ann;99999999999;2",  // beyond an int
        "INVITE_SEND;B2A1;Ann; 250;2",         //
        "INVITE_ACCEPT;B2A1",                  //
        "INVITE_ACCEPT;B2A1;Bob;250;2",        // only a send carries fee and table
        "INVITE_STOP;B2A1;Ann;",               //
        "INVITE_START;;Ann",                   //
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        std::string why;
        EXPECT_FALSE(parseInvitation(text, &why));
        EXPECT_FALSE(why.empty());
    }
    const std::string longRoom(129, 'A');
    EXPECT_FALSE(parseInvitation("INVITE_ACCEPT;" + longRoom + ";Bob"));
    EXPECT_TRUE(parseInvitation("INVITE_ACCEPT;" + longRoom.substr(1) + ";Bob"));
}

}  // namespace
}  // namespace game
