// MatchWitness: one room's verification, off the relay path. The room hands it a copy of each relayed
// event frame; it decodes and verifies them on its own strand of the room service's verification pool
// (never on a room's or a session's strand), logs each violation with the room and its match, counts
// it and, in enforce mode, has the room end the match in the other player's favour once.
// observe() may be called from any thread; everything else runs on the witness's strand.
#pragma once

#include <array>
#include <atomic>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/realtime/match_verifier.h"

namespace brimvale::server {

enum class VerifyMode { Off, Observe, Enforce };

// Parses "off", "observe", "enforce"; false for anything else.
bool parseVerifyMode(const std::string& text, VerifyMode& out);

// What /metrics shows of the verification: shots re-simulated and violations by kind.
struct VerifyCounters {
    std::atomic<std::uint64_t> shots{0};
    std::array<std::atomic<std::uint64_t>, 4> violations{};  // by Violation::Kind
    std::atomic<std::uint64_t> matchesEnded{0};
};

class MatchWitness : public std::enable_shared_from_this<MatchWitness> {
public:
    // `endMatch(cheater)` asks the room to end the match against that player (enforce mode only).
    using EndMatch = std::function<void(std::int32_t cheater)>;
    MatchWitness(boost::asio::thread_pool& pool, std::string roomName, VerifyMode mode,
                 VerifyCounters& counters, EndMatch endMatch);

    // One relayed event frame (an encoded room envelope holding an event) from `sender`; `table` is the
    // room's "tbl" as it stands.
    void observe(std::int32_t sender, std::string frame, int table);

private:
    void verify(std::int32_t sender, const std::string& frame, int table);

    boost::asio::strand<boost::asio::thread_pool::executor_type> strand_;
    std::string roomName_;
    VerifyMode mode_;
    VerifyCounters& counters_;
    EndMatch endMatch_;
    std::unique_ptr<MatchVerifier> verifier_;  // made on the first event, with the room's table
    int table_ = -1;
    std::uint64_t match_ = 0;  // racks seen: the match number within the room
    bool ended_ = false;       // enforce ended this match already
};

}  // namespace brimvale::server
