// GameManager: the one shared state record of the running game — the rule state of the frame, the
// session data of both players, the chosen table, and the references through which components find
// each other. Created on first access through Instance() and never destroyed. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "rules/shot_record.h"

namespace engine {
class GameObject;
class AudioSource;
class Sprite;
}  // namespace engine

namespace brimvale::platform {
class ChatClient;
}  // namespace brimvale::platform

namespace game {

class InitMenuScript;
class FacebookFriendsMenu;
class GameControllerScript;
class FacebookManager;
class CueController;
class PlayFabManager;
class IAPController;
class ControlAvatars;
class InterstitialAdsControllerScript;
class AdMobObjectController;
class ConnectionLostController;
class MatchRoom;
class MatchLog;

using ObjectRef = engine::Ref<engine::GameObject>;
// Pictures are shared assets, not scene objects: the field keeps the picture alive while it is shown.
using SpriteRef = std::shared_ptr<const engine::Sprite>;

// The rule state of the frame (the fields the shot rules read and write) is the ShotRecord base, so the
// components read it by the same names as every other field.
class GameManager : public brimvale::rules::ShotRecord {
public:
    // The single instance, created with the defaults below on first access.
    static GameManager& Instance();
    // A copy that nothing else sees, for look-ahead: the shot picker replays imagined shots into one and
    // judges them with the table's rules. Components always use Instance().
    static std::unique_ptr<GameManager> detachedCopy(const GameManager& from) {
        return std::unique_ptr<GameManager>(new GameManager(from));
    }

    // Back to the start of a match; session data, references, iWon, iLost and calledPocket stay.
    void resetAllData();
    // A turn starts: the clock may run again.
    void resetTurnVariables();
    // Every field back to its value on creation. For test fixtures and the scenario runner, which run
    // several matches in one process; the game itself never calls it.
    void restoreDefaults();

    bool offlineMode = false;
    float playerTime = 60.0f;
    bool readyToAnimateCoins = false;
    bool showTargetLines = false;
    bool inviteFriendActivated = false;
    engine::Ref<InitMenuScript> initMenuScript;
    std::string challengedFriendID;
    ObjectRef tablesCanvas;
    bool stopTimer = false;
    std::string ownedCues = "'0'";
    std::string ownedChats;
    engine::Ref<FacebookFriendsMenu> facebookFriendsMenu;
    ObjectRef matchPlayerObject;
    ObjectRef backButtonMatchPlayers;
    ObjectRef MatchPlayersCanvas;
    engine::Ref<GameControllerScript> gameControllerScript;
    engine::Ref<FacebookManager> facebookManager;
    ObjectRef whiteBall;
    bool testValue = false;
    bool hasCueInHand = false;
    int shotPower = 0;
    ObjectRef ballHand;
    bool calledPocket = false;
    ObjectRef usingCueText;
    bool receivedInitPositions = false;
    std::vector<engine::Vec3> initPositions;
    std::vector<ObjectRef> balls;
    bool logged = false;
    std::vector<std::string> friendsIDForStatus;
    std::string nameMy;
    SpriteRef avatarMy;
    std::string avatarMyUrl;
    ObjectRef dialog;
    std::string nameOpponent;
    SpriteRef avatarOpponent;
    std::string opponentPlayFabID;
    // Practice against the computer: its level 1..3 when it plays Player 2 of an offline frame; 0 when
    // two people share the device.
    int computerLevel = 0;
    std::string facebookIDMy;
    bool playerDisconnected = false;
    ObjectRef invitationDialog;
    // Owned by the session manager, which outlives every reader of this field.
    brimvale::platform::ChatClient* chatClient = nullptr;
    int coinsCount = 0;
    bool roomOwner = false;
    float linesLength = 5.0f;
    int avatarMoveSpeed = 15;
    bool opponentDisconnected = false;
    // The opponent asked for a rematch while this device still showed the decided table; the winner
    // screen takes it over when it opens.
    bool opponentAskedRematch = false;
    engine::Ref<CueController> cueController;
    ObjectRef friendButtonMenu;
    ObjectRef smallMenu;
    engine::Ref<PlayFabManager> playfabManager;
    float messageTime = 0.0f;
    int tableNumber = 0;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    ObjectRef coinsTextMenu;
    ObjectRef coinsTextShop;
    int cueIndex = 0;
    int cuePower = 0;
    int cueAim = 0;
    int cueTime = 0;
    engine::Ref<IAPController> IAPControl;
    ObjectRef cueObject;
    std::vector<std::vector<std::string>> friendsStatuses;
    int opponentCueIndex = 0;
    int opponentCueTime = 0;
    engine::Ref<ControlAvatars> controlAvatars;
    engine::Ref<InterstitialAdsControllerScript> interstitialAds;
    engine::Ref<AdMobObjectController> adsScript;
    engine::Ref<ConnectionLostController> connectionLost;
    // A failed login asked for the connection-lost dialog while none was alive (the session was
    // starting again and the next start scene had not made its dialog yet): that dialog opens at once.
    bool connectionLostWanted = false;
    bool opponentActive = true;
    int payoutCoins = 15000000;
    // The room and the log of the match being run, owned by whoever runs it (the program, the scenario
    // runner, a test), which registers them here before the table opens and outlives the table.
    MatchRoom* matchRoom = nullptr;
    MatchLog* matchLog = nullptr;

private:
    GameManager() = default;
    GameManager(const GameManager&) = default;
    GameManager& operator=(const GameManager&) = default;
    static GameManager* instance;
};

}  // namespace game
