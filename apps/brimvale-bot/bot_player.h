// BotPlayer: one brimvale-bot run. It starts the real game headless against a brimvale-server (the
// same scenes and components, the network clients through the wiring), logs in as a guest, picks a
// table, is matched, lets a ComputerPlayer play each frame and prints the game's event lines with
// its name in front. Main thread only; one per process (the engine and GameManager are per process).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "bot_friends.h"

struct BotOptions {
    std::string server;           // http://host:port of brimvale-server
    int table = 1;                // 1..7
    int matches = 1;              // frames to play, each in its own match
    int level = 2;                // 1..3
    bool rematch = false;         // at the winner screen: ask for or accept a rematch
    double quitAfter = -1.0;      // > 0: leave the first match this many game seconds into it
    std::string pauseIn;          // "matching" or "table": the app goes to the background there once
    double pauseAt = 0.0;         // game seconds after the opponent is found / the table opens
    double pauseSeconds = 3.0;    // wall seconds in the background
    std::string name;             // guest nickname; empty: the game's own
    std::string profile;          // profile folder; empty: bot-<name> under the working folder
    std::uint32_t seed = 1;       // rack and choices
    double speed = 1.0;           // game time per wall time
    double opponentTimeout = 60;  // wall seconds to wait for an opponent
    double chatChance = 0.1;      // how often a phrase follows a shot
    std::string config;           // client configuration; empty: the game's default lookup
    std::string replay;           // "instant" or "buffered"; empty: the configuration's [match] replay
    std::string cheat;            // "final", "win", "impulse", "hand": a false account (server tests)
    std::string events;           // non-empty: a journal of every match event sent and received
    std::string program;          // argv[0]
    BotFriendOptions friends;     // friends, challenges and the answers to their dialogs
};

struct BotSummary {
    int matches = 0;
    int won = 0;
    int shots = 0;
    int fouls = 0;
    int unsynced = 0;     // shots after which this device's balls differed from the shooter's
    int divergences = 0;  // the shooter's states that differed from this watcher's own simulation
};

// Plays the run; 0 when its matches were played (or it quit as asked), 1 with the reason on `err`.
int runBot(const BotOptions& options, std::ostream& out, std::ostream& err, BotSummary& summary);
