// brimvale-bot: a headless game client that plays real online matches through a brimvale-server as a
// person would: it logs in as a guest, picks a table, is matched, plays whole frames through the
// table's touches and prints the game's event lines, then a one-line summary.
#include <CLI/CLI.hpp>
#include <iostream>

#include "bot_friends.h"
#include "bot_player.h"

// Fills one BotOptions from the command line, hands it to a single runBot call and prints the
// BotSummary which that call filled in. Range and membership checks run during parsing, so a value
// outside them ends the process before a run begins. The result of runBot becomes the exit status.
int main(int argc, char** argv) {
    CLI::App app{"brimvale-bot: plays online matches on a brimvale-server"};
    BotOptions o;
    // The one option marked required here: without it parsing fails, since BotOptions has no
    // usable default server.
    app.add_option("--server", o.server, "http://host:port of brimvale-server")->required();
    app.add_option("--table", o.table, "Table to play at (1-7)")->check(CLI::Range(1, 7));
    app.add_option("--matches", o.matches, "Matches to play")->check(CLI::Range(1, 1000));
    app.add_option("--level", o.level, "Playing level (1-3)")->check(CLI::Range(1, 3));
    app.add_flag("--rematch", o.rematch, "At the winner screen ask for or accept a rematch");
    app.add_option("--quit-after", o.quitAfter, "Leave the match this many game seconds after it starts");
    // The membership check applies to a value that is given; left off, pauseIn stays empty and so
    // names neither place.
    app.add_option("--pause-in", o.pauseIn,
                   "Send the app to the background once: on the matching screen or at the table")
        ->check(CLI::IsMember({"matching", "table"}));
    app.add_option("--pause-at", o.pauseAt,
                   "Game seconds after the opponent is found (matching) or the table opens");
    // The default quoted in the help text is written by hand and has to match pauseSeconds in
    // BotOptions.
    app.add_option("--pause-seconds", o.pauseSeconds,
                   "Wall seconds the app stays in the background (default 3)")
        ->check(CLI::Range(0.0, 600.0));
    app.add_option("--name", o.name, "Guest nickname");
    app.add_option("--profile", o.profile, "Profile folder (keeps the guest identity)");
    app.add_option("--seed", o.seed, "Seed of the rack and of the bot's choices");
    app.add_option("--speed", o.speed, "Game time per wall time (default 1: a person's pace)")
        ->check(CLI::Range(0.1, 100.0));
    app.add_option("--opponent-timeout", o.opponentTimeout, "Seconds to wait for an opponent (default 60)");
    app.add_option("--chat", o.chatChance, "How often a quick-chat phrase follows a shot (0-1)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--config", o.config, "Client configuration file (default: config/brimvale.toml)");
    app.add_option("--replay", o.replay,
                   "How the watcher shows the opponent's shot (default: the configuration's)")
        ->check(CLI::IsMember({"instant", "buffered"}));
    app.add_option("--cheat", o.cheat,
                   "Send a false account of its shots (to test the server's verification)")
        ->check(CLI::IsMember({"final", "win", "impulse", "hand"}));
    app.add_option("--events", o.events, "Write every match event sent and received to this file");
    addFriendOptions(app, o.friends);
    // This macro returns from main on a parse error and also after --help, so nothing below runs
    // then. Options left off keep their BotOptions initializers.
    CLI11_PARSE(app, argc, argv);
    o.program = argv[0];

    BotSummary s;
    const int code = runBot(o, std::cout, std::cerr, s);
    // Printed after a failed run too, with the counts reached so far. For example, an unnamed bot
    // with code 1 prints a line that starts with [bot] and ends in stopped.
    std::cout << "[" << (o.name.empty() ? "bot" : o.name) << "] summary matches=" << s.matches
              << " won=" << s.won << " shots=" << s.shots << " fouls=" << s.fouls
              << " unsynced=" << s.unsynced << " divergences=" << s.divergences
              << (code == 0 ? "" : " stopped") << std::endl;
    return code;
}
