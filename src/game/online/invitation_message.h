// Invitation messages between friends over the chat service: a challenge to a match at a table and the
// answers to it, each one text of fields joined by ";". Formats what this player sends and parses what
// another player sent, which is outside input: only the exact forms below are accepted. Pure functions,
// any thread; the session manager calls them on the main thread.
//   "INVITE_SEND;<room>;<nickname>;<fee>;<table>"   "INVITE_ACCEPT;<room>;<nickname>"
//   "INVITE_REJECT;<room>;<nickname>"   "INVITE_START;<room>;<nickname>"   "INVITE_STOP;<room>;<nickname>"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class InvitationKind { Send, Accept, Reject, Start, Stop };

struct InvitationMessage {
    InvitationKind kind = InvitationKind::Send;
    std::string room;      // the realtime room of the match: invitee's player id, then the inviter's
    std::string nickname;  // the sender's nickname
    int fee = 0;           // Send only: the table's entry fee
    int table = 0;         // Send only: the table number
};

// The keyword that opens a message of `kind` ("INVITE_SEND", ...).
const char* invitationKeyword(InvitationKind kind);

// The text of `message`. Asserts that the room and nickname hold no ";" (they would shift the fields).
std::string formatInvitation(const InvitationMessage& message);

// The message `text` holds, or nullopt with `why` set when it is not exactly one of the forms: the
// keyword first, the right number of fields, a room of letters and digits, decimal fee and table
// without sign or padding.
std::optional<InvitationMessage> parseInvitation(std::string_view text, std::string* why = nullptr);

// The room an inviter forms for a challenge of `inviteeId`.
std::string invitationRoom(const std::string& inviteeId, const std::string& inviterId);

}  // namespace game
