// The match events two devices exchange during an online match: every event code by name, the kind of
// payload each one carries and, for vector arrays, how many vectors. The game checks each send and each
// received event against this table; the room service may use it too. Constants only; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace brimvale::protocol {

// The payload kinds, in the order of the alternatives of the payload variants (PayloadValue on the
// wire, MatchPayload in the game), so that a variant's index is its kind.
enum class PayloadKind : std::uint8_t { None, Int, Bool, String, Vector, Quaternion, VectorArray };

enum class MatchEvent : std::uint8_t {
    Strike = 0,                  // impulse on the cue ball, and the point it is applied at
    BallStates = 5,              // snapshot of all balls while the shot runs
    FinalBallStates = 6,         // snapshot of all balls once they are at rest
    CueRotation = 7,             // the cue stick turned while aiming
    CuePosition = 8,             // the cue stick pulled back by the power control
    PassTurn = 9,                // the turn goes to the receiver's player
    ReplayAtRest = 10,           // the watcher's replay of the shot has come to rest
    SpinMarker = 11,             // local position of the spin marker
    ShootAgain = 12,             // the shooter keeps the turn
    FoulText = 13,               // the foul of the shot; the receiver's player gets the cue ball in hand
    HandPickedBeforeBreak = 14,  // cue ball in hand picked up before the break has been judged
    HandMoved = 15,              // new position of the cue ball in hand
    HandReleased = 16,           // cue ball in hand released
    HandPickedAfterBreak = 17,   // cue ball in hand picked up after the break has been judged
    BreakJudged = 18,            // from now on the break rule no longer applies
    ShooterWon = 19,             // the shooter won the frame: the receiver lost it
    ShooterLost = 20,            // the shooter lost the frame: the receiver won it
    GroupsAssigned = 21,         // true: the receiver's group is the solids
    PocketCalled = 22,           // the called pocket's number minus 1
    MatchingPaused = 141,        // the sender's app went to the background on the matching screen
    MatchingResumed = 142,       // ... and came back
    TablePaused = 151,           // the sender's app went to the background at the table
    TableResumed = 152,          // ... and came back
    FriendRequest = 192,         // the sender asks for friendship
    ChatPhrase = 193,            // a quick-chat phrase
    LeftWinnerScreen = 194,      // the sender left the winner screen for the menu
    RematchRequest = 195,        // the sender wants a rematch
    RackPositions = 198,         // where the room owner racked balls 1 to 15
    CueReady = 199,              // "<cue index>-<cue time>": the sender is ready to play
};

// Balls on the table, cue ball included, and the vectors per ball in a ball-state snapshot
// (position, linear velocity, angular velocity).
inline constexpr std::size_t kBallCount = 16;
inline constexpr std::size_t kVectorsPerBall = 3;
inline constexpr std::size_t kBallStatesLength = kBallCount * kVectorsPerBall;
inline constexpr std::size_t kRackPositionsLength = kBallCount - 1;
inline constexpr std::size_t kStrikeLength = 2;

struct MatchEventInfo {
    MatchEvent code;
    PayloadKind kind;
    // Vectors in a vector-array payload; 0 for the other kinds.
    std::size_t length;
    // Sent whatever the mode, offline included, and the outgoing queue is flushed right after: the app
    // is about to be suspended or has just come back.
    bool pause;
    const char* name;
};

inline constexpr std::array<MatchEventInfo, 29> kMatchEvents{{
    {MatchEvent::Strike, PayloadKind::VectorArray, kStrikeLength, false, "Strike"},
    {MatchEvent::BallStates, PayloadKind::VectorArray, kBallStatesLength, false, "BallStates"},
    {MatchEvent::FinalBallStates, PayloadKind::VectorArray, kBallStatesLength, false, "FinalBallStates"},
    {MatchEvent::CueRotation, PayloadKind::Quaternion, 0, false, "CueRotation"},
    {MatchEvent::CuePosition, PayloadKind::Vector, 0, false, "CuePosition"},
    {MatchEvent::PassTurn, PayloadKind::Vector, 0, false, "PassTurn"},
    {MatchEvent::ReplayAtRest, PayloadKind::None, 0, false, "ReplayAtRest"},
    {MatchEvent::SpinMarker, PayloadKind::Vector, 0, false, "SpinMarker"},
    {MatchEvent::ShootAgain, PayloadKind::Vector, 0, false, "ShootAgain"},
    {MatchEvent::FoulText, PayloadKind::String, 0, false, "FoulText"},
    {MatchEvent::HandPickedBeforeBreak, PayloadKind::Int, 0, false, "HandPickedBeforeBreak"},
    {MatchEvent::HandMoved, PayloadKind::Vector, 0, false, "HandMoved"},
    {MatchEvent::HandReleased, PayloadKind::Int, 0, false, "HandReleased"},
    {MatchEvent::HandPickedAfterBreak, PayloadKind::Int, 0, false, "HandPickedAfterBreak"},
    {MatchEvent::BreakJudged, PayloadKind::Int, 0, false, "BreakJudged"},
    {MatchEvent::ShooterWon, PayloadKind::None, 0, false, "ShooterWon"},
    {MatchEvent::ShooterLost, PayloadKind::None, 0, false, "ShooterLost"},
    {MatchEvent::GroupsAssigned, PayloadKind::Bool, 0, false, "GroupsAssigned"},
    {MatchEvent::PocketCalled, PayloadKind::Int, 0, false, "PocketCalled"},
    {MatchEvent::MatchingPaused, PayloadKind::Int, 0, true, "MatchingPaused"},
    {MatchEvent::MatchingResumed, PayloadKind::Int, 0, true, "MatchingResumed"},
    {MatchEvent::TablePaused, PayloadKind::Int, 0, true, "TablePaused"},
    {MatchEvent::TableResumed, PayloadKind::Int, 0, true, "TableResumed"},
    {MatchEvent::FriendRequest, PayloadKind::Int, 0, false, "FriendRequest"},
    {MatchEvent::ChatPhrase, PayloadKind::String, 0, false, "ChatPhrase"},
    {MatchEvent::LeftWinnerScreen, PayloadKind::Int, 0, false, "LeftWinnerScreen"},
    {MatchEvent::RematchRequest, PayloadKind::Int, 0, false, "RematchRequest"},
    {MatchEvent::RackPositions, PayloadKind::VectorArray, kRackPositionsLength, false, "RackPositions"},
    {MatchEvent::CueReady, PayloadKind::String, 0, false, "CueReady"},
}};

// The entry of `code`, or nullptr when the code is not one of the match protocol.
constexpr const MatchEventInfo* findMatchEvent(std::uint8_t code) {
    for (const MatchEventInfo& e : kMatchEvents)
        if (static_cast<std::uint8_t>(e.code) == code) return &e;
    return nullptr;
}

constexpr const MatchEventInfo& matchEventInfo(MatchEvent code) {
    // Every enumerator has its entry in kMatchEvents (the protocol's tests go through all of them).
    return *findMatchEvent(static_cast<std::uint8_t>(code));
}

enum class PayloadCheck : std::uint8_t { Fits, UnknownCode, WrongKind, WrongLength };

// Whether a payload of `kind` holding `length` vectors (0 unless a vector array) fits `code`.
constexpr PayloadCheck checkMatchPayload(std::uint8_t code, PayloadKind kind, std::size_t length) {
    const MatchEventInfo* e = findMatchEvent(code);
    if (e == nullptr) return PayloadCheck::UnknownCode;
    if (e->kind != kind) return PayloadCheck::WrongKind;
    if (kind == PayloadKind::VectorArray && e->length != length) return PayloadCheck::WrongLength;
    return PayloadCheck::Fits;
}

constexpr const char* payloadKindName(PayloadKind kind) {
    constexpr const char* names[] = {"none", "int", "bool", "string", "vector", "quaternion", "vector array"};
    return names[static_cast<std::size_t>(kind)];
}

namespace detail {
constexpr bool matchEventTableIsSound() {
    for (std::size_t i = 0; i < kMatchEvents.size(); ++i) {
        const MatchEventInfo& e = kMatchEvents[i];
        if (static_cast<std::uint8_t>(e.code) > 199) return false;  // 200 and above are the service's
        if ((e.kind == PayloadKind::VectorArray) != (e.length > 0)) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kMatchEvents[j].code == e.code) return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::matchEventTableIsSound(),
              "match events: codes must be unique and below 200, and only vector arrays have a length");

}  // namespace brimvale::protocol
