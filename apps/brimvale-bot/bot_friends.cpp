/*
 * Plays the social part of a bot run by pressing shown buttons and comparing the screens with what
 * was seen a frame before. step() polls the dialogs, the friends list and the table; state kept
 * between frames turns what is on screen into single log lines and single answers. challenge() and
 * watchFriends() drive the menu and hand control to the caller's frame runner while they wait, so
 * step() can go on running in the meantime. The dialog watchers settle outcome_, which the caller
 * reads to learn how an invitation ended.
 */
#include "bot_friends.h"

#include <CLI/CLI.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/menu/photon_chat_listener.h"
#include "game/menu/photon_chat_listener2.h"
#include "game/menu/play_fab_friend_script.h"

namespace {

bool shown(const engine::GameObject* o) {
    return o != nullptr && o->activeInHierarchy();
}

// A tap on a shown button; false when it is hidden or not a button.
bool press(engine::GameObject* o) {
    // A hidden object counts as having no button, so callers can use the result both to check that
    // a screen is there and to act on it.
    auto* button = shown(o) ? o->getComponent<engine::Button>() : nullptr;
    if (button) button->click();
    return button != nullptr;
}

// Empty for a missing object, a missing Text and an empty text alike; the friends list skips
// entries whose name comes back empty.
std::string textOf(const engine::GameObject* o) {
    const auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string();
}

// The status mark's tint in a word: green online, red offline, anything else as it was built.
std::string markOf(const engine::GameObject* o) {
    const auto* image = o ? o->getComponent<engine::Image>() : nullptr;
    if (image == nullptr) return "none";
    const engine::Color c = image->color;
    // The channels are compared exactly and alpha is ignored: (0, 1, 0) is green, while (0, 0.9,
    // 0) is already "other".
    if (c.r == 0 && c.g == 1 && c.b == 0) return "green";
    if (c.r == 1 && c.g == 0 && c.b == 0) return "red";
    return "other";
}

}  // namespace

BotFriends::BotFriends(engine::Engine& engine, BotFriendOptions options, Emit emit)
    : engine_(engine), o_(std::move(options)), emit_(std::move(emit)) {}

const char* BotFriends::word(Outcome o) {
    switch (o) {
        case Outcome::Pending:
            return "pending";
        case Outcome::Agreed:
            return "agreed";
        case Outcome::Refused:
            return "refused";
        case Outcome::NoCoins:
            return "no-coins";
        case Outcome::Declined:
            return "declined";
    }
    return "?";
}

void BotFriends::step(const std::string& scene) {
    watchInvitationDialog();
    watchCoinsDialog();
    watchFriendsList();
    addOpponent(scene);
}

// The menu's invitation dialog and the table's friend-request dialog share one registration; each is
// answered once when it opens (or shows a new text).
void BotFriends::watchInvitationDialog() {
    game::GameManager& gm = game::GameManager::Instance();
    engine::GameObject* holder = gm.invitationDialog.get();
    auto* dialog = holder ? holder->getComponent<game::InvitationDialogBase>() : nullptr;
    engine::GameObject* panel = holder ? holder->findChild("Panel") : nullptr;
    const bool open = dialog != nullptr && shown(panel);
    const std::string text = open ? textOf(dialog->text.get()) : std::string();
    // Fresh means the panel was closed a frame ago or its text has changed. Closing resets both
    // remembered values below, so the same text counts again when the dialog reopens.
    const bool fresh = open && (!dialogShown_ || text != dialogText_);
    // Remembered before the early return and before any tap, so that one opening is not answered
    // again on the next frame.
    dialogShown_ = open;
    dialogText_ = text;
    if (!fresh) return;
    emit_("dialog", game::MatchLog::quoted(text));

    // With no explicit answer, a bot that challenges a friend still accepts, since the dialog may
    // be part of its own invitation. With neither option set, both yes and no are false and the
    // dialog is only logged.
    const bool yes = o_.answer == BotFriendOptions::Answer::Accept ||
                     (o_.answer == BotFriendOptions::Answer::None && !o_.challenge.empty());
    const bool no = o_.answer == BotFriendOptions::Answer::Decline;
    // The dialog's type tells the two uses of the shared registration apart. This branch leaves
    // outcome_ alone, because a friend request says nothing about the invitation.
    if (dynamic_cast<game::PhotonChatListener2*>(dialog) != nullptr) {
        // A friend request from the opponent during the match.
        if (yes) press(dialog->acceptButton.get());
        if (no) press(dialog->rejectButton.get());
        return;
    }
    if (shown(dialog->okButton.get())) {
        // Only the "can't play" notice has the single acknowledge button.
        outcome_ = Outcome::Refused;
        press(dialog->okButton.get());
        return;
    }
    if (yes) {
        // Agreed unless the coins dialog opens on this tap (watchCoinsDialog).
        outcome_ = Outcome::Agreed;
        press(dialog->acceptButton.get());
        watchCoinsDialog();
    } else if (no) {
        outcome_ = Outcome::Declined;
        press(dialog->rejectButton.get());
    }
}

void BotFriends::watchCoinsDialog() {
    const bool open = shown(game::GameManager::Instance().dialog.get());
    if (open && !coinsDialogShown_) {
        emit_("dialog", "not-enough-coins");
        // Only an open or agreed invitation becomes NoCoins; Refused and Declined stay as they
        // ended. Pending counts too, as the dialog can open without an invitation having been
        // accepted here.
        if (outcome_ == Outcome::Agreed || outcome_ == Outcome::Pending) outcome_ = Outcome::NoCoins;
    }
    coinsDialogShown_ = open;
}

// Each friend's status word and mark in the friends screen, logged when they change.
void BotFriends::watchFriendsList() {
    for (auto* o : engine_.scene().objects()) {
        if (!shown(o) || o->getComponent<game::PlayFabFriendScript>() == nullptr) continue;
        const std::string name = textOf(o->findChild("FriendName"));
        const std::string status = "status=" + game::MatchLog::quoted(textOf(o->findChild("StatusText"))) +
                                   " mark=" + markOf(o->findChild("StatusIndicator"));
        if (name.empty()) continue;
        // try_emplace leaves a known friend's old status in place, so it can still be compared. A
        // new name is logged at once, a known one only when its status text or mark differs.
        auto [it, added] = statuses_.try_emplace(name, status);
        if (!added && it->second == status) continue;
        it->second = status;
        emit_("friend", "name=" + game::MatchLog::quoted(name) + " " + status);
    }
}

// At a table against the chosen opponent: a second after it opens, the in-match menu and its
// "Add friend" button (hidden by the table itself when they are friends already).
void BotFriends::addOpponent(const std::string& scene) {
    if (scene != "GameScene") {
        // Leaving the table resets the mark, so the one-second wait starts anew at the next table.
        tableOpened_ = -1;
        return;
    }
    const double now = engine_.time().time;
    if (tableOpened_ < 0) tableOpened_ = now;
    game::GameManager& gm = game::GameManager::Instance();
    // friendAdded_ is not reset, so the request goes out once in the life of this object. The wait
    // is in game time: a table first seen at 40.0 is acted on from 41.0.
    if (friendAdded_ || o_.addFriend.empty() || gm.nameOpponent != o_.addFriend || now - tableOpened_ < 1.0)
        return;
    press(engine_.scene().find("InMatchMenuButton"));
    // Only a successful press of the second button ends the attempts; while it is hidden, later
    // frames try again.
    if (press(gm.friendButtonMenu.get())) {
        friendAdded_ = true;
        emit_("bot", "add-friend name=" + game::MatchLog::quoted(o_.addFriend));
    }
}

// Returns the first shown entry with this name, or null. Entries may be rebuilt between frames, so
// the pointer is looked up again after frames have run rather than kept.
engine::GameObject* BotFriends::friendEntry(const std::string& name) const {
    for (auto* o : engine_.scene().objects())
        if (shown(o) && o->getComponent<game::PlayFabFriendScript>() != nullptr &&
            textOf(o->findChild("FriendName")) == name)
            return o;
    return nullptr;
}

bool BotFriends::watchFriends(double wallSeconds, const Frames& frames, std::string& error) {
    if (!press(engine_.scene().find("InviteButton"))) {
        error = "the menu has no friends button";
        return false;
    }
    emit_("bot", "friends-screen");
    // The condition never holds, so this runs for the whole time and its false result is the
    // normal end, not an error.
    frames([] { return false; }, wallSeconds);
    return true;
}

bool BotFriends::challenge(int table, const Frames& frames, std::string& error) {
    if (!press(engine_.scene().find("InviteButton"))) {
        error = "the menu has no friends button";
        return false;
    }
    // The list may fill some time after the screen opens, so up to 15 wall seconds of frames run
    // before the friend counts as missing.
    if (!frames([&] { return friendEntry(o_.challenge) != nullptr; }, 15)) {
        error = "the friends screen does not list " + o_.challenge;
        return false;
    }
    // A person waits until the friend shows online before challenging (entries may be rebuilt meanwhile).
    frames(
        [&] {
            // The entry is looked up on each check. The result of this wait is not used: after 10
            // seconds the challenge goes on even if the friend does not show as online.
            engine::GameObject* e = friendEntry(o_.challenge);
            return e != nullptr && textOf(e->findChild("StatusText")) == "Online";
        },
        10);
    engine::GameObject* entry = friendEntry(o_.challenge);
    if (entry == nullptr || !press(entry->findChild("InviteFriendButton"))) {
        error = "the friend's entry has no Play button";
        return false;
    }
    // A few frames let the table list appear after the tap, before its button is looked for.
    frames([] { return false; }, 0.1);
    // The number becomes part of the object's name: table 2 presses "TableButton2".
    if (!press(engine_.scene().find("TableButton" + std::to_string(table)))) {
        error = "the table list has no table " + std::to_string(table);
        return false;
    }
    emit_("bot",
          "challenge name=" + game::MatchLog::quoted(o_.challenge) + " table=" + std::to_string(table));
    return true;
}

// The flag callbacks hold a reference to the options, so these must stay alive until the command
// line has been parsed.
void addFriendOptions(CLI::App& app, BotFriendOptions& o) {
    app.add_option("--add-friend", o.addFriend,
                   "At a table against this nickname: add the opponent as a friend");
    // The range shuts out 0, so the default of 0 keeps meaning that no watching was asked for.
    app.add_option("--friends-for", o.watchSeconds,
                   "Instead of playing: open the friends screen and watch it this many seconds")
        ->check(CLI::Range(0.1, 600.0));
    app.add_option("--challenge", o.challenge,
                   "Challenge this friend (nickname) from the friends screen at --table");
    auto* accept = app.add_flag_callback(
        "--accept", [&o] { o.answer = BotFriendOptions::Answer::Accept; },
        "Accept invitations and friend requests (without --add-friend: wait for a friend's invitation)");
    auto* decline = app.add_flag_callback(
        "--decline", [&o] { o.answer = BotFriendOptions::Answer::Decline; },
        "Decline invitations and friend requests (without --add-friend: wait for a friend's invitation)");
    accept->excludes(decline);
}
