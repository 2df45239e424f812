// BotEventJournal: one line per match event this device sends or receives, so that a soak run can check
// that every event reaches the other device once and in order, and measure how long it took. The bot's
// match watch records into it from the main thread; nothing else may write to it.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "game/match/match_room.h"

class BotEventJournal {
public:
    // `room` names the room the device is in when an event passes (empty outside one).
    explicit BotEventJournal(std::function<std::string()> room) : room_(std::move(room)) {}

    // Opens (truncates) the journal file; false with the reason in `error` when it cannot be written.
    bool open(const std::string& path, std::string& error);

    // Writes `send|recv ROOM CODE DIGEST MICROS`: MICROS is the monotonic clock, which every process of
    // one machine shares, so that a sender's and a receiver's lines can be subtracted.
    void record(bool sent, std::uint8_t code, const game::MatchPayload& payload);

    // FNV-1a over the code, the payload's kind and the bits of its values: equal events, equal digests.
    static std::uint64_t digest(std::uint8_t code, const game::MatchPayload& payload);

private:
    std::function<std::string()> room_;
    std::ofstream out_;
};
