#include "bot_player.h"

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

#include "bot_event_journal.h"
#include "bot_friends.h"
#include "bot_match_watch.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/client_config.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/match/match_log.h"
#include "game/match/winner_controller_script.h"
#include "game/online/connection_lost_controller.h"
#include "game/online/control_avatars.h"
#include "game/online/online_services.h"
#include "game/online/play_fab_manager.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/login_splash_scene.h"
#include "game/table/computer_player.h"
#include "wiring/game_client.h"

namespace {

using Clock = std::chrono::steady_clock;

engine::GameObject* findObject(engine::Engine& e, const std::string& name) {
    for (auto* o : e.scene().objects())
        if (o->name() == name) return o;
    return nullptr;
}

// The menu step, as a person does it: the online button opens the table list, a tap on the table's
// button checks the coins and opens the matching screen, which searches an opponent at that table,
// runs its count-down and tells the other device when this one is ready.
bool click(engine::Engine& e, const std::string& name) {
    engine::GameObject* o = findObject(e, name);
    auto* button = o && o->activeInHierarchy() ? o->getComponent<engine::Button>() : nullptr;
    if (button) button->click();
    return button != nullptr;
}

class Bot {
public:
    Bot(const BotOptions& o, std::ostream& out, std::ostream& err, BotSummary& s)
        : o_(o), out_(out), err_(err), summary_(s) {}

    int run() {
        if (!loadConfig()) return 1;
        brimvale::wiring::GameClientOptions co;
        co.services = brimvale::wiring::ServiceKind::Network;
        co.serverUrl = o_.server;
        co.profileDir =
            o_.profile.empty() ? "bot-" + (o_.name.empty() ? std::string("player") : o_.name) : o_.profile;
        std::string error;
        client_ = brimvale::wiring::GameClient::make(co, error);
        if (!client_) return fail(error);
        if (!o_.name.empty()) {
            client_->prefs().setString("GuestPlayerName", o_.name);
            client_->prefs().save();
        }
        engine::Engine& e = client_->engine().engine();
        brimvale::wiring::Services& services = client_->services();
        game::MatchLog& log = client_->engine().matchLog();
        const std::string prefix = "[" + (o_.name.empty() ? std::string("bot") : o_.name) + "] ";
        listener_ = log.addListener([this, prefix](const std::string& line) {
            out_ << prefix << line << '\n';
            out_.flush();
            if (line.find(" frame ") != std::string::npos) frameDecided_ = true;
            if (line.find(" divergence ") != std::string::npos) ++summary_.divergences;
        });
        const BotMatchWatch::Cheat cheat = o_.cheat == "final"     ? BotMatchWatch::Cheat::Final
                                           : o_.cheat == "win"     ? BotMatchWatch::Cheat::Win
                                           : o_.cheat == "impulse" ? BotMatchWatch::Cheat::Impulse
                                           : o_.cheat == "hand"    ? BotMatchWatch::Cheat::Hand
                                                                   : BotMatchWatch::Cheat::None;
        watch_ = std::make_unique<BotMatchWatch>(
            client_->engine().matchRoom(),
            [&log](const std::string& kind, const std::string& fields) { log.emit(kind, fields); }, cheat);
        if (!o_.events.empty()) {
            auto* realtime = services.realtime();
            journal_ = std::make_unique<BotEventJournal>(
                [realtime] { return realtime->inRoom() ? realtime->roomName() : std::string(); });
            if (!journal_->open(o_.events, error)) return fail(error);
            watch_->setJournal(journal_.get());
        }

        friends_ = std::make_unique<BotFriends>(
            e, o_.friends,
            [&log](const std::string& kind, const std::string& fields) { log.emit(kind, fields); });

        game::OnlineServices online;
        online.backend = services.backend();
        online.realtime = services.realtime();
        online.chat = services.chat();
        online.prefs = &client_->prefs();
        online.realtimeSettings = services.realtimeSettings("");
        // The chat connection as the game has it: friends see the bot online and it can be challenged.
        const game::OnlineServices wired = client_->onlineServices();
        online.makeChatClient = wired.makeChatClient;
        online.chatSettings = wired.chatSettings;
        game::GameSceneOptions table;
        table.rackSeed = o_.seed;
        game::registerTableScenes(e.scenes(), table);
        game::registerOnlineScenes(e.scenes(), online);
        e.scenes().setLoadListener([this, &log](const std::string& name) {
            log.emit("scene", name);
            loaded_ = name;
            if (name == "GameScene") seatPlayer();
        });
        e.scenes().loadNow("LoginSplash");
        const int code = play();
        log.removeListener(listener_);
        watch_.reset();
        friends_.reset();
        summary_.fouls = fouls_;
        return code;
    }

private:
    bool loadConfig() {
        const std::filesystem::path path = o_.config.empty() ? game::ClientConfig::defaultPath(o_.program)
                                                             : std::filesystem::path(o_.config);
        if (path.empty()) return fail("no client configuration found (config/brimvale.toml)") == 0;
        game::ClientConfigResult cfg = game::ClientConfig::load(path);
        if (!cfg.settings) return fail(cfg.error) == 0;
        game::StaticStrings::applyDeployment(*cfg.settings);
        if (!o_.replay.empty()) game::StaticStrings::instantReplay = o_.replay == "instant";
        return true;
    }

    int fail(const std::string& why) {
        err_ << "brimvale-bot" << (o_.name.empty() ? "" : "[" + o_.name + "]") << ": " << why << '\n';
        return 1;
    }

    // A ComputerPlayer sits down at every table this device opens.
    void seatPlayer() {
        engine::Engine& e = client_->engine().engine();
        auto& seat = e.scene().createObject("ComputerPlayer");
        auto& player = seat.addComponent<game::ComputerPlayer>();
        player.level = o_.level;
        player.seed = o_.seed * 7919u + static_cast<std::uint32_t>(summary_.matches);
        player.chatChance = o_.chatChance;
        player.onShot = [this](const game::PickedShot&) { ++summary_.shots; };
        player.onTrouble = [this](const std::string& why) {
            client_->engine().matchLog().emit("trouble", game::MatchLog::quoted(why));
        };
    }

    // The text a person reads in a speech bubble (its text is in a child).
    static std::string bubbleText(engine::GameObject* bubble) {
        if (bubble == nullptr || !bubble->activeInHierarchy()) return {};
        auto* t = bubble->getComponentInChildren<engine::Text>();
        return t ? t->text : std::string();
    }

    // What the screens show that the logs of the table do not: the matching screen's bubble and the
    // opponent's bubble on the winner screen, each time it changes.
    void watchScreens() {
        game::GameManager& gm = game::GameManager::Instance();
        std::string matching;
        if (auto* screen = gm.controlAvatars.get())
            if (screen->messageBubble && screen->messageBubble->activeInHierarchy())
                matching = bubbleText(screen->messageBubbleText.get());
        if (matching != matchingBubble_ && !matching.empty())
            client_->engine().matchLog().emit("bot", "matching-bubble " + game::MatchLog::quoted(matching));
        matchingBubble_ = matching;
        std::string opponent;
        if (loaded_ == "WinnerScene")
            for (auto* o : client_->engine().engine().scene().objects())
                if (auto* w = o->getComponent<game::WinnerControllerScript>())
                    opponent = bubbleText(w->oppoMessageBubble.get());
        if (opponent != opponentBubble_ && !opponent.empty())
            client_->engine().matchLog().emit("bot", "opponent-bubble " + game::MatchLog::quoted(opponent));
        opponentBubble_ = opponent;
    }

    // The app goes to the background for `pauseSeconds` of wall time, as a phone's does: the game is
    // told, and then runs no frames until it is shown again.
    void pauseApp() {
        engine::Engine& e = client_->engine().engine();
        client_->engine().matchLog().emit("bot", "paused in=" + o_.pauseIn);
        e.setApplicationPaused(true);
        frame();
        std::this_thread::sleep_for(std::chrono::duration<double>(o_.pauseSeconds));
        e.setApplicationPaused(false);
        client_->engine().matchLog().emit("bot", "resumed");
        paused_ = true;
    }

    // One frame, paced to `speed` times the wall clock (at least a millisecond, so that the network
    // moves).
    void frame() {
        const auto start = Clock::now();
        client_->engine().headlessBackend()->run(1);
        if (watch_) watch_->afterFrame();
        watchScreens();
        if (friends_) friends_->step(loaded_);
        const auto budget = std::chrono::duration<double>(1.0 / 60.0 / o_.speed);
        const auto spent = Clock::now() - start;
        std::this_thread::sleep_for(
            std::max<std::chrono::duration<double>>(budget - spent, std::chrono::milliseconds(1)));
    }

    // A finger's tap on the UI button `name` of the scene shown, when there is one.
    void tapButton(const std::string& name) {
        engine::Engine& e = client_->engine().engine();
        engine::GameObject* o = findObject(e, name);
        auto* rect = o ? o->getComponent<engine::RectTransform>() : nullptr;
        if (rect == nullptr || !o->activeInHierarchy()) return;
        const engine::Vec2 p = rect->canvasPosition();
        e.input().queueDown(1, p);
        frame();
        e.input().queueUp(1, p);
        frame();
    }

    bool framesUntil(const std::function<bool()>& done, double wallSeconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (Clock::now() > end) return false;
            frame();
        }
        return true;
    }

    BotFriends::Frames frameRunner() {
        return [this](const std::function<bool()>& done, double wallSeconds) {
            return framesUntil(done, wallSeconds);
        };
    }

    // The first match agreed over an invitation: this bot challenges a friend from the friends screen,
    // or waits in the menu for a friend's challenge; the dialogs are answered as the options say.
    // -1 once the opponent is found; otherwise the run's exit code (0 when the invitation ended as
    // the dialogs said).
    int agreeByInvitation() {
        game::GameManager& gm = game::GameManager::Instance();
        const BotFriends::Frames frames = frameRunner();
        std::string error;
        if (!o_.friends.challenge.empty() && !friends_->challenge(o_.table, frames, error))
            return fail(error);
        const auto ended = [this] {
            const BotFriends::Outcome o = friends_->outcome();
            return o != BotFriends::Outcome::Pending && o != BotFriends::Outcome::Agreed;
        };
        framesUntil([&] { return ended() || (gm.controlAvatars && gm.controlAvatars->foundPlayer); },
                    o_.opponentTimeout);
        if (ended()) {
            client_->engine().matchLog().emit(
                "bot", std::string("invitation ") + BotFriends::word(friends_->outcome()));
            // Long enough for the answer to reach the friend.
            framesUntil([] { return false; }, 1.0);
            return 0;
        }
        if (!gm.controlAvatars || !gm.controlAvatars->foundPlayer)
            return fail("no invitation agreed within " +
                        std::to_string(static_cast<int>(o_.opponentTimeout)) + " s");
        return -1;
    }

    int play() {
        engine::Engine& e = client_->engine().engine();
        game::GameManager& gm = game::GameManager::Instance();
        // Log in as a guest (by itself when the profile remembers one): a tap on the guest button
        // once the start screen shows it.
        const auto loginEnd = Clock::now() + std::chrono::seconds(20);
        int tapped = 0;
        while (loaded_ != "Menu" && Clock::now() < loginEnd) {
            frame();
            engine::GameObject* b = findObject(e, "GuestButton");
            if (b != nullptr && b->activeInHierarchy() && tapped++ % 120 == 60)
                if (auto* button = b->getComponent<engine::Button>()) button->click();
        }
        if (loaded_ != "Menu")
            return fail("no server: the guest login did not reach the menu within 20 s (" + o_.server + ")");
        framesUntil([] { return false; }, 0.3);
        client_->engine().matchLog().emit("bot", "login player=" + gm.playfabManager->PlayFabId +
                                                     " name=" + game::MatchLog::quoted(gm.nameMy) +
                                                     " coins=" + std::to_string(gm.coinsCount));
        // A bot of a pair waits a moment, so that two started together do not both open a room.
        std::mt19937 rng(o_.seed);
        if (o_.friends.watchSeconds > 0) {
            std::string error;
            return friends_->watchFriends(o_.friends.watchSeconds, frameRunner(), error) ? 0 : fail(error);
        }
        bool rematched = false;  // the next table opens from the winner screen, without a search
        for (int match = 0; match < o_.matches; ++match) {
            if (!rematched && match == 0 && o_.friends.invitation()) {
                if (const int code = agreeByInvitation(); code >= 0) return code;
            } else if (!rematched) {
                framesUntil([] { return false; }, std::uniform_real_distribution<double>(0.1, 1.0)(rng));
                if (!click(e, "PlayOnline")) return fail("the menu has no online button");
                framesUntil([] { return false; }, 0.1);
                if (!click(e, "TableButton" + std::to_string(o_.table)))
                    return fail("the table list has no table " + std::to_string(o_.table));
                if (!framesUntil([&] { return gm.controlAvatars && gm.controlAvatars->foundPlayer; },
                                 o_.opponentTimeout))
                    return fail("no opponent within " + std::to_string(static_cast<int>(o_.opponentTimeout)) +
                                " s");
                if (o_.pauseIn == "matching" && !paused_) {
                    const double found = e.time().time;
                    framesUntil([&] { return e.time().time - found >= o_.pauseAt || loaded_ == "GameScene"; },
                                30);
                    pauseApp();
                }
            }
            if (!framesUntil([&] { return loaded_ == "GameScene"; }, 30))
                return fail("the table did not open");
            const double opened = e.time().time;
            frameDecided_ = false;
            const bool ended = framesUntil(
                [&] {
                    if (loaded_ == "LoginSplash") return true;
                    if (o_.pauseIn == "table" && !paused_ && e.time().time - opened >= o_.pauseAt) pauseApp();
                    if (o_.quitAfter > 0 && e.time().time - opened > o_.quitAfter) return true;
                    return frameDecided_ || (gm.playerDisconnected && gm.iWon);
                },
                3600);
            if (loaded_ == "LoginSplash") return connectionLost();
            if (!ended) return fail("the frame did not end within an hour");
            if (o_.quitAfter > 0 && !frameDecided_ && !gm.iWon) {
                client_->engine().matchLog().emit("bot", "quit");
                client_->services().realtime()->leaveRoom();
                framesUntil([] { return false; }, 0.5);
                return 0;
            }
            ++summary_.matches;
            if (gm.iWon) ++summary_.won;
            fouls_ += watch_->fouls();
            summary_.unsynced = watch_->mismatches();
            const bool more = match + 1 < o_.matches;
            rematched = false;
            // The end-of-frame message leads to the winner screen; there a rematch is asked for (or
            // accepted: both devices asking is the agreement), or the player goes to the menu.
            const bool winnerScreen =
                framesUntil([&] { return loaded_ == "WinnerScene"; }, 8.0 / o_.speed + 2);
            if (winnerScreen && more && o_.rematch && !gm.opponentDisconnected) {
                framesUntil([] { return false; }, readingTime());
                tapButton("RematchButton");
                // The opponent agrees (the table opens again) or says it cannot play.
                rematched = framesUntil(
                    [&] {
                        return loaded_ == "GameScene" ||
                               opponentBubble_ == game::StaticStrings::cantPlayRightNow;
                    },
                    30);
                rematched = rematched && loaded_ == "GameScene";
                if (!rematched) client_->engine().matchLog().emit("bot", "rematch refused");
            }
            if (rematched) continue;
            auto* realtime = client_->services().realtime();
            if (winnerScreen) {
                // The menu button leaves the room itself, once the result has reached the server.
                framesUntil([] { return false; }, readingTime());
                tapButton("MenuButton");
                framesUntil([&] { return loaded_ == "Menu" && !realtime->inRoom(); }, 10);
            }
            if (realtime->inRoom()) realtime->leaveRoom();
            framesUntil([] { return false; }, 0.5);
            if (more && loaded_ != "Menu") {
                e.scenes().load("Menu");
                if (!framesUntil([&] { return loaded_ == "Menu"; }, 10)) return fail("the menu did not open");
            }
        }
        return 0;
    }

    // Wall seconds a person spends on the winner screen before a button: the other device may still be
    // replaying the last shot on its table, where what is sent to its winner screen would be lost.
    double readingTime() const { return std::max(5.0 / o_.speed, 3.0); }

    // The session lost the room service and started again from the start scene: the connection-lost
    // dialog shows when the new login cannot reach the server either.
    int connectionLost() {
        game::GameManager& gm = game::GameManager::Instance();
        const bool dialog = framesUntil(
            [&] {
                auto* c = gm.connectionLost.get();
                return loaded_ == "Menu" || (c && c->canvas && c->canvas->activeInHierarchy());
            },
            30);
        if (dialog && loaded_ != "Menu") client_->engine().matchLog().emit("bot", "connection-lost dialog");
        return fail("connection lost");
    }

    const BotOptions& o_;
    std::ostream& out_;
    std::ostream& err_;
    BotSummary& summary_;
    std::unique_ptr<brimvale::wiring::GameClient> client_;
    std::unique_ptr<BotEventJournal> journal_;
    std::unique_ptr<BotMatchWatch> watch_;
    std::unique_ptr<BotFriends> friends_;
    int listener_ = 0;
    std::string loaded_;
    bool frameDecided_ = false;
    bool paused_ = false;  // the one pause asked for has been made
    std::string matchingBubble_;
    std::string opponentBubble_;
    int fouls_ = 0;
};

}  // namespace

int runBot(const BotOptions& options, std::ostream& out, std::ostream& err, BotSummary& summary) {
    Bot bot(options, out, err, summary);
    return bot.run();
}
