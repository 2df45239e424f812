// Plays practice frames headless, a stronger level against a weaker one, and prints how many each won.
// Each seed is played twice with the seats swapped, so that neither level has the break more often.
//   practice_levels --strong 3 --weak 1 --frames 50
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>

#include "engine/log/log.h"
#include "wiring/computer_frame.h"

int main(int argc, char** argv) {
    int strong = 3, weak = 1, frames = 50;
    unsigned firstSeed = 1;
    CLI::App app{"Practice opponent: a level against another over headless frames"};
    app.add_option("--strong", strong, "Level 1..3 of the first player")->check(CLI::Range(1, 3));
    app.add_option("--weak", weak, "Level 1..3 of the second player")->check(CLI::Range(1, 3));
    app.add_option("--frames", frames, "Frames to play (an even count plays each seed from both seats)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--seed", firstSeed, "First seed");
    CLI11_PARSE(app, argc, argv);
    engine::log().set_level(spdlog::level::warn);

    int strongWins = 0, weakWins = 0, unfinished = 0, shots = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        brimvale::wiring::ComputerFrameOptions o;
        o.seed = firstSeed + static_cast<unsigned>(i / 2);
        // Odd frames swap the seats: the stronger level in the person's seat, breaking.
        const bool strongBreaks = i % 2 == 1;
        o.personLevel = strongBreaks ? strong : weak;
        o.computerLevel = strongBreaks ? weak : strong;
        const auto r = brimvale::wiring::playComputerFrame(o);
        shots += r.shots[0] + r.shots[1];
        const int strongSeat = strongBreaks ? 1 : 2;
        if (r.winner == 0)
            ++unfinished;
        else if (r.winner == strongSeat)
            ++strongWins;
        else
            ++weakWins;
        std::printf("frame %d seed %u: level %d %s (%d + %d shots)%s%s\n", i + 1, o.seed,
                    r.winner == 0 ? 0 : (r.winner == strongSeat ? strong : weak),
                    r.winner == 0 ? "unfinished" : "won", r.shots[0], r.shots[1],
                    r.trouble.empty() ? "" : " trouble: ", r.trouble.c_str());
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "level %d won %d, level %d won %d, unfinished %d of %d frames; %.0f%% for level %d; "
        "%d shots, %.1f s\n",
        strong, strongWins, weak, weakWins, unfinished, frames,
        frames > 0 ? 100.0 * strongWins / frames : 0.0, strong, shots, seconds);
    return 0;
}
