// The table of match events: every code with the payload it carries, and the check both devices apply
// to what they send and receive.
#include "protocol/match_events.h"

#include <gtest/gtest.h>

#include <set>

namespace brimvale::protocol {
namespace {

// Offered in turn to each code by EveryCodeFitsOnlyItsOwnKind. A new PayloadKind has to be added
// here by hand, or that test passes without trying it.
constexpr PayloadKind kAllKinds[] = {PayloadKind::None,       PayloadKind::Int,    PayloadKind::Bool,
                                     PayloadKind::String,     PayloadKind::Vector, PayloadKind::Quaternion,
                                     PayloadKind::VectorArray};

// The length counts vectors and is 0 for kinds other than VectorArray. The code is an int so that
// a failure message prints it as a number; a std::uint8_t would be streamed as a character.
struct WireEvent {
    int code;
    PayloadKind kind;
    std::size_t length;
};

// The wire format as both devices must agree on it, written out by number.
constexpr WireEvent kWire[] = {
    {0, PayloadKind::VectorArray, 2},    {5, PayloadKind::VectorArray, 48}, {6, PayloadKind::VectorArray, 48},
    {7, PayloadKind::Quaternion, 0},     {8, PayloadKind::Vector, 0},       {9, PayloadKind::Vector, 0},
    {10, PayloadKind::None, 0},          {11, PayloadKind::Vector, 0},      {12, PayloadKind::Vector, 0},
    {13, PayloadKind::String, 0},        {14, PayloadKind::Int, 0},         {15, PayloadKind::Vector, 0},
    {16, PayloadKind::Int, 0},           {17, PayloadKind::Int, 0},         {18, PayloadKind::Int, 0},
    {19, PayloadKind::None, 0},          {20, PayloadKind::None, 0},        {21, PayloadKind::Bool, 0},
    {22, PayloadKind::Int, 0},           {141, PayloadKind::Int, 0},        {142, PayloadKind::Int, 0},
    {151, PayloadKind::Int, 0},          {152, PayloadKind::Int, 0},        {192, PayloadKind::Int, 0},
    {193, PayloadKind::String, 0},       {194, PayloadKind::Int, 0},        {195, PayloadKind::Int, 0},
    {198, PayloadKind::VectorArray, 15}, {199, PayloadKind::String, 0},
};

// The codes in kWire are all different, so equal sizes together with a hit for each of them leave
// no room for an extra entry in the table.
TEST(MatchEvents, TheTableHoldsExactlyTheWireCodesWithTheirPayloads) {
    ASSERT_EQ(kMatchEvents.size(), std::size(kWire));
    for (const WireEvent& w : kWire) {
        const MatchEventInfo* e = findMatchEvent(static_cast<std::uint8_t>(w.code));
        // An ASSERT, because the lines below dereference e.
        ASSERT_NE(e, nullptr) << "code " << w.code;
        EXPECT_EQ(static_cast<int>(e->code), w.code);
        EXPECT_EQ(e->kind, w.kind) << e->name;
        EXPECT_EQ(e->length, w.length) << e->name;
        // Compares addresses: both lookups must lead to the same table entry, not to an equal
        // copy.
        EXPECT_EQ(&matchEventInfo(e->code), e);
    }
}

TEST(MatchEvents, OnlyTheFourPauseEventsAreSentOffline) {
    std::set<int> pause;
    for (const MatchEventInfo& e : kMatchEvents)
        if (e.pause) pause.insert(static_cast<int>(e.code));
    // Set equality works both ways, so a missing pause event and a surplus one both fail.
    EXPECT_EQ(pause, (std::set<int>{141, 142, 151, 152}));
}

TEST(MatchEvents, EveryCodeFitsOnlyItsOwnKind) {
    for (const MatchEventInfo& e : kMatchEvents) {
        const auto code = static_cast<std::uint8_t>(e.code);
        for (PayloadKind k : kAllKinds) {
            // A VectorArray is offered at the event's own length, so only the kind can be at
            // fault. The kind also has to be judged before the length: code 5 offered an Int of
            // length 0 must give WrongKind, although 0 is not 48.
            const std::size_t length = k == PayloadKind::VectorArray ? e.length : 0;
            const PayloadCheck expected = k == e.kind ? PayloadCheck::Fits : PayloadCheck::WrongKind;
            EXPECT_EQ(checkMatchPayload(code, k, length), expected) << e.name << " as " << payloadKindName(k);
        }
    }
}

TEST(MatchEvents, AVectorArrayFitsOnlyAtItsLength) {
    for (const MatchEventInfo& e : kMatchEvents) {
        if (e.kind != PayloadKind::VectorArray) continue;
        const auto code = static_cast<std::uint8_t>(e.code);
        // For code 5 these are 0, 47, 49 and 96. The list relies on a table length above zero,
        // since with 0 the subtraction would wrap round and 0 itself would fit.
        for (std::size_t length : {std::size_t{0}, e.length - 1, e.length + 1, e.length * 2})
            EXPECT_EQ(checkMatchPayload(code, PayloadKind::VectorArray, length), PayloadCheck::WrongLength)
                << e.name << " with " << length << " vectors";
    }
}

TEST(MatchEvents, CodesOutsideTheTableAreUnknown) {
    std::set<int> known;
    for (const WireEvent& w : kWire) known.insert(w.code);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code <= 255; ++code) {
        if (known.count(code) != 0) continue;
        EXPECT_EQ(findMatchEvent(static_cast<std::uint8_t>(code)), nullptr) << code;
        // An Int of length 0 fits many known codes, 14 for one, so here the code is the only
        // ground for refusal.
        EXPECT_EQ(checkMatchPayload(static_cast<std::uint8_t>(code), PayloadKind::Int, 0),
                  PayloadCheck::UnknownCode)
            << code;
    }
}

}  // namespace
}  // namespace brimvale::protocol
