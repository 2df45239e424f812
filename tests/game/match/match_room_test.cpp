// The match's room on its own: what it asks of a sender, and handlers that go before or after it.
#include "game/match/match_room.h"

#include <gtest/gtest.h>

#include <memory>

namespace game {
namespace {

using engine::Vec3;

// Stands in for the network: it accepts every event and counts it, so a test can tell which sends
// got through the room to the link.
struct CountingLink : MatchRoom::Link {
    int sent = 0;
    bool raiseEvent(std::uint8_t, const MatchPayload&) override {
        ++sent;
        return true;
    }
    void sendOutgoingCommands() override {}
    void setBackgroundTimeout(float) override {}
};

#ifndef NDEBUG
// Built only when NDEBUG is not defined, since the tests expect the process to die on a bad
// payload. The threadsafe style runs the death statement in a freshly started copy of the test
// program.
TEST(MatchRoomDeathTest, SendingAPayloadThatDoesNotFitItsCodeIsAProgrammerError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MatchRoom room;
    CountingLink link;
    room.setLink(&link);
    EXPECT_DEATH(room.raise(MatchEvent::FoulText, std::int32_t{1}), "does not fit its code");
    // 47 vectors is one short of the 48 that the next test sends successfully with the same code.
    EXPECT_DEATH(room.raise(MatchEvent::BallStates, std::vector<Vec3>(47)), "does not fit its code");
    EXPECT_DEATH(room.raise(MatchEvent::ReplayAtRest, std::int32_t{1}), "does not fit its code");
}
#endif

TEST(MatchRoom, AFittingSendGoesThroughTheLink) {
    MatchRoom room;
    CountingLink link;
    // Without a link, raise reports false instead of failing, and this attempt is not part of the
    // count of 2 below.
    EXPECT_FALSE(room.raise(MatchEvent::BreakJudged, std::int32_t{1})) << "no link: not in a room";
    room.setLink(&link);
    EXPECT_TRUE(room.raise(MatchEvent::BallStates, std::vector<Vec3>(48)));
    EXPECT_TRUE(room.raise(MatchEvent::ReplayAtRest, std::monostate{}));
    EXPECT_EQ(link.sent, 2);
}

TEST(MatchRoom, AHandlerEndsWithItsSubscriptionEvenAfterTheRoomHasGone) {
    // Declared outside the inner block so that it outlives the room and can be checked and reset
    // afterwards.
    MatchRoom::Subscription kept;
    int received = 0;
    {
        MatchRoom room;
        MatchRoom::Subscription gone =
            room.addHandler([&](MatchEvent, const MatchPayload&, int) { ++received; });
        kept = room.addHandler([&](MatchEvent, const MatchPayload&, int) { ++received; });
        room.deliver(MatchEvent::BreakJudged, std::int32_t{1}, 1);
        EXPECT_EQ(received, 2);
        // Ending one subscription leaves the other in place: the first delivery adds 2, the second
        // only 1, which makes 3.
        gone.reset();
        room.deliver(MatchEvent::BreakJudged, std::int32_t{1}, 1);
        EXPECT_EQ(received, 3);
        EXPECT_EQ(room.handlerCount(), 1u);
        EXPECT_TRUE(kept.active());
    }
    // Destroying the room makes the subscription inactive without a call to reset.
    EXPECT_FALSE(kept.active());
    kept.reset();  // the room is gone: nothing to remove, nothing touched
}

TEST(MatchRoom, AHandlerMayRemoveItselfWhileTheEventIsDelivered) {
    MatchRoom room;
    MatchRoom::Subscription self;
    int first = 0;
    int second = 0;
    // The lambda captures self by reference, so it sees the subscription assigned after the
    // handler was added. Removing it during delivery must not make the room skip the handler
    // behind it: two deliveries give 1 and 2.
    self = room.addHandler([&](MatchEvent, const MatchPayload&, int) {
        ++first;
        self.reset();
    });
    MatchRoom::Subscription other = room.addHandler([&](MatchEvent, const MatchPayload&, int) { ++second; });
    room.deliver(MatchEvent::RematchRequest, std::int32_t{1}, 1);
    room.deliver(MatchEvent::RematchRequest, std::int32_t{1}, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace game
