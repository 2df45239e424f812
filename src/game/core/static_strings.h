// StaticStrings: the game's fixed configuration and texts — service identifiers (deployment settings,
// filled once at start from the client configuration file by applyDeployment), rewards, advertising
// switches, table messages, offline names, the pause time-out and the quick-chat phrases and packs.
// Read directly by every subsystem; main thread only, never changed after start-up.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "rules/foul_texts.h"

namespace game {

struct DeploymentSettings;

class StaticStrings {
public:
    StaticStrings() = delete;

    // Deployment settings: empty until applyDeployment has run.
    static inline std::string PlayFabTitleID;
    static inline std::string PhotonAppID;
    static inline std::string PhotonChatID;
    static inline std::string adMobAndroidID;
    static inline std::string adMobiOSID;
    static inline std::string facebookShareLinkAndroid;
    static inline std::string facebookShareLinkAppStore;
    // The watcher simulates the opponent's shot from its strike (instant) or replays the shooter's
    // snapshots from the 20th on (buffered). Either plays with the other.
    static inline bool instantReplay = true;

    static inline const std::string facebookShareLinkTitle = "I'm playing Brimvale!. Available on Android.";
    static inline const int initCoinsCount = 100;
    static inline const int rewardForVideoAd = 50;
    static inline const std::string facebookInviteMessage = "Come play this great game!";
    static inline const int rewardCoinsForFriendInvite = 50;
    static inline const int rewardCoinsForShareViaFacebook = 50;
    // Deployment setting: the hidden nickname code.
    static inline std::string addCoinsHackString;
    static inline const bool showAdOnSelectTableScene = true;
    static inline const bool showAdOnGameOverScene = false;
    static inline const bool showAdOnStoreScene = false;
    static inline const bool showAdOnFriendsScene = false;
    static inline const bool showAdWhenLeaveGame = false;
    static inline const bool hideCoinsTabInShop = false;

    // Table and turn messages. Compared by value between devices: keep them exactly as they are.
    static inline const std::string faultCueBallDidntStrike{
        brimvale::rules::FoulTexts::faultCueBallDidntStrike};
    static inline const std::string failedToHitStriped{brimvale::rules::FoulTexts::failedToHitStriped};
    static inline const std::string failedToHitSolid{brimvale::rules::FoulTexts::failedToHitSolid};
    static inline const std::string failedToHit8Ball{brimvale::rules::FoulTexts::failedToHit8Ball};
    static inline const std::string potedCueBall{brimvale::rules::FoulTexts::potedCueBall};
    static inline const std::string invalidStrike{brimvale::rules::FoulTexts::invalidStrike};
    static inline const std::string invalidShotNoBandContact{
        brimvale::rules::FoulTexts::invalidShotNoBandContact};
    static inline const std::string runOutOfTime = "ran out of time";
    static inline const std::string waitingForOpponent = "Waiting for your opponent";
    // Shown on the table while this device's lost connection is being made again.
    static inline const std::string reconnecting = "Reconnecting";
    static inline const std::string youAreBreaking = "You are breaking, good luck";
    static inline const std::string opponentIsBreaking = "is breaking";
    static inline const std::string IWantPlayAgain = "I want to play again!";
    static inline const std::string cantPlayRightNow = "Can't play right now";
    static inline const std::string callPocket = "Call Pocket";
    static inline const std::string opponentCalledPocket = "called pocket";
    static inline const std::string offlineModePlayer1Name = "Player 1";
    static inline const std::string offlineModePlayer2Name = "Player 2";

    static inline const float photonDisconnectTimeout = 45.0f;

    static inline const std::array<std::string, 15> chatMessages = {
        "Good Luck", "Nice shot",       "Well played", "You're good!",   "Thanks",
        "Oops",      "Unlucky",         "Nice try",    "Hehe",           "Close!",
        "Good Game", "Sorry gotta run", "Nice Cue",    "One more game?", "Hello!"};
    static inline const std::array<std::string, 8> chatNames = {
        "Rematch", "Motivate", "Emoticons", "Cheers", "Break", "Gags", "Laughing", "Talking"};
    static inline const std::array<int, 8> chatPrices = {100, 500, 1000, 5000, 10000, 25000, 50000, 100000};
    static inline const std::array<std::vector<std::string>, 8> chatMessagesExtended = {{
        {"Let's play again", "I was so lucky", "Best of 3?", "Epic game!"},
        {"Never give up", "You can do it", "I know you have it in you!", "You play like a pro!",
         "You can win now!", "You're great!"},
        {":)", ":(", ":o", ";D", ":P", ":|"},
        {"Keep it going", "Go opponents!", "Fabulastic", "You're awesome", "Best shot ever",
         "That was amazing"},
        {"I'll be back in a second", "Give me 2 mins, brb", "I need 5 min break", "That was fun!",
         "Just need 5 min break", "15 min break?"},
        {"OMG", "LOL", "ROFL", "O'RLY?!", "CYA", "YOLO"},
        {"Hahaha!!!", "Ho ho ho!!!", "Mwhahahaa", "Jejeje", "Booooo!", "Muuuuuuuhhh!"},
        {"Yes", "No", "I don't know", "Maybe", "Definitely", "Of course"},
    }};

    // Fills the deployment settings; called once at start-up with a validated configuration.
    static void applyDeployment(const DeploymentSettings& settings);
    // "Waiting for your opponent" + " " + the remaining seconds in the default number form (45, 44, ...).
    static std::string waitingMessage(float secondsLeft);
};

// A class with no fields and no behaviour, kept for the scenes that carry it.
class GlobalVariables {};

}  // namespace game
