/*
 * Writes and reads invitations as one line of text with fields split by ';'. A Send carries
 * keyword, room, nickname, fee and table, as in "INVITE_SEND;u2u1;Ann;100;3"; the other kinds stop
 * after the nickname. Parsing is strict: it checks keyword, field count, room and numbers in that
 * order, and the first failure returns nullopt with a reason.
 */
#include "game/online/invitation_message.h"

#include <array>
#include <cassert>
#include <charconv>
#include <vector>

namespace game {

namespace {

// parseInvitation recognises only the kinds listed here, so a new kind must be added to this list
// as well as to invitationKeyword.
constexpr std::array<InvitationKind, 5> kKinds{InvitationKind::Send, InvitationKind::Accept,
                                               InvitationKind::Reject, InvitationKind::Start,
                                               InvitationKind::Stop};
// Two player ids side by side; a longer room cannot be one an inviter formed.
constexpr std::size_t kMaxRoomLength = 128;

// Empty fields are kept: "a;;b" gives three and "" gives one, so fields[0] exists for any input.
// The views point into the caller's text.
std::vector<std::string_view> fieldsOf(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

bool isRoomName(std::string_view room) {
    if (room.empty() || room.size() > kMaxRoomLength) return false;
    for (char c : room) {
        // Plain ASCII ranges, independent of locale; bytes of accented letters are refused.
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// A decimal number as this game writes one: digits only, no sign, no leading zero unless it is "0".
bool parseDecimal(std::string_view text, int& out) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Catches what the digit test cannot: a number too large for int, such as 99999999999, sets ec
    // and is refused.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

// The reason is optional; a null why just drops it.
std::optional<InvitationMessage> refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

const char* invitationKeyword(InvitationKind kind) {
    switch (kind) {
        case InvitationKind::Send:
            return "INVITE_SEND";
        case InvitationKind::Accept:
            return "INVITE_ACCEPT";
        case InvitationKind::Reject:
            return "INVITE_REJECT";
        case InvitationKind::Start:
            return "INVITE_START";
        case InvitationKind::Stop:
            return "INVITE_STOP";
    }
    return "";
}

// The order counts: ids "12" and "34" give "1234", swapped "3412", so both devices must pass the
// invitee first.
std::string invitationRoom(const std::string& inviteeId, const std::string& inviterId) {
    return inviteeId + inviterId;
}

std::string formatInvitation(const InvitationMessage& m) {
    // The assert vanishes in NDEBUG builds, so callers must keep ';' out themselves.
    assert(m.room.find(';') == std::string::npos && m.nickname.find(';') == std::string::npos &&
           "formatInvitation: a room or nickname with ';' would shift the message's fields");
    std::string text = std::string(invitationKeyword(m.kind)) + ";" + m.room + ";" + m.nickname;
    if (m.kind == InvitationKind::Send) text += ";" + std::to_string(m.fee) + ";" + std::to_string(m.table);
    return text;
}

std::optional<InvitationMessage> parseInvitation(std::string_view text, std::string* why) {
    const std::vector<std::string_view> fields = fieldsOf(text);
    InvitationMessage m;
    bool known = false;
    for (InvitationKind kind : kKinds) {
        if (fields[0] != invitationKeyword(kind)) continue;
        m.kind = kind;
        known = true;
        break;
    }
    if (!known) return refuse(why, "no invitation keyword first");
    // An exact count also refuses a nickname containing ';', which would add a field.
    const std::size_t expected = m.kind == InvitationKind::Send ? 5 : 3;
    if (fields.size() != expected) return refuse(why, "wrong number of fields");
    if (!isRoomName(fields[1])) return refuse(why, "room is not letters and digits");
    m.room = std::string(fields[1]);
    // The nickname is taken unchecked and may be empty.
    m.nickname = std::string(fields[2]);
    if (m.kind == InvitationKind::Send) {
        if (!parseDecimal(fields[3], m.fee)) return refuse(why, "fee is not a decimal number");
        if (!parseDecimal(fields[4], m.table)) return refuse(why, "table is not a decimal number");
    }
    return m;
}

}  // namespace game
