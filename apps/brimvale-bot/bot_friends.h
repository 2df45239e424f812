// BotFriends: the social half of one brimvale-bot run, done through the screens as a person would: it
// adds the opponent from the in-match menu, challenges a friend from the friends screen at a table,
// answers the invitation and friend-request dialogs, and writes what it sees (dialog texts, friends'
// status words) to the match log. BotPlayer owns it and calls step() after every frame; main thread
// only. It only presses buttons, so nothing here runs from inside a button's own handler.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace CLI {
class App;
}
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

struct BotFriendOptions {
    enum class Answer { None, Accept, Decline };
    std::string addFriend;         // at a table against this nickname: the in-match menu's "Add friend"
    std::string challenge;         // nickname of a friend to challenge from the friends screen
    Answer answer = Answer::None;  // how the invitation and friend-request dialogs are answered
    double watchSeconds = 0;       // > 0: no match; the friends screen is watched this many seconds

    // The first match is agreed over an invitation instead of a search at a table.
    bool invitation() const { return !challenge.empty() || (answer != Answer::None && addFriend.empty()); }
};

class BotFriends {
public:
    enum class Outcome { Pending, Agreed, Refused, NoCoins, Declined };
    using Emit = std::function<void(const std::string& kind, const std::string& fields)>;
    // Runs frames until `done` holds or `wallSeconds` pass; false on the time-out.
    using Frames = std::function<bool(const std::function<bool()>& done, double wallSeconds)>;

    BotFriends(engine::Engine& engine, BotFriendOptions options, Emit emit);

    // After every frame, with the name of the scene shown.
    void step(const std::string& scene);
    // In the menu: opens the friends screen and runs frames on it for `wallSeconds`.
    bool watchFriends(double wallSeconds, const Frames& frames, std::string& error);
    // In the menu: opens the friends screen, waits for the friend's entry, presses its Play button and
    // then the table's button. False with `error` set when a screen or the friend is not there.
    bool challenge(int table, const Frames& frames, std::string& error);

    // Where the invitation stands: agreed once both sides said yes, or how it ended.
    Outcome outcome() const { return outcome_; }
    static const char* word(Outcome o);

private:
    void watchInvitationDialog();
    void watchCoinsDialog();
    void watchFriendsList();
    void addOpponent(const std::string& scene);
    engine::GameObject* friendEntry(const std::string& name) const;

    engine::Engine& engine_;
    BotFriendOptions o_;
    Emit emit_;
    Outcome outcome_ = Outcome::Pending;
    bool dialogShown_ = false;  // the invitation dialog's panel, as last seen
    std::string dialogText_;
    bool coinsDialogShown_ = false;
    bool friendAdded_ = false;
    double tableOpened_ = -1;                      // game time the table opened at, -1 elsewhere
    std::map<std::string, std::string> statuses_;  // friend's nickname -> status word last logged
};

// The command-line options above, for brimvale-bot's main.
void addFriendOptions(CLI::App& app, BotFriendOptions& options);
