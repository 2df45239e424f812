/*
 * Takes relayed frames from any thread and verifies them one at a time on a strand, so the
 * verifier and match fields need no lock. Each rack replaces the verifier; later events go to it,
 * and its findings are counted, logged and, in enforce mode, may end the match.
 */
#include "server/realtime/match_witness.h"

#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>

#include "brimvale_wire.pb.h"
#include "protocol/match_events.h"
#include "protocol/wire_codec.h"

namespace brimvale::server {

// Matching is exact and case-sensitive; on false, out keeps its old value.
bool parseVerifyMode(const std::string& text, VerifyMode& out) {
    if (text == "off")
        out = VerifyMode::Off;
    else if (text == "observe")
        out = VerifyMode::Observe;
    else if (text == "enforce")
        out = VerifyMode::Enforce;
    else
        return false;
    return true;
}

// The counters are held by reference and must outlive the witness.
MatchWitness::MatchWitness(boost::asio::thread_pool& pool, std::string roomName, VerifyMode mode,
                           VerifyCounters& counters, EndMatch endMatch)
    : strand_(boost::asio::make_strand(pool.get_executor())),
      roomName_(std::move(roomName)),
      mode_(mode),
      counters_(counters),
      endMatch_(std::move(endMatch)) {}

// The captured shared pointer keeps the witness alive until the posted work has run, so the object
// must be owned by a shared_ptr before this call.
void MatchWitness::observe(std::int32_t sender, std::string frame, int table) {
    boost::asio::post(strand_, [self = shared_from_this(), sender, frame = std::move(frame), table] {
        self->verify(sender, frame, table);
    });
}

void MatchWitness::verify(std::int32_t sender, const std::string& frame, int table) {
    wire::RoomEnvelope envelope;
    if (!protocol::parseEnvelope(frame.data(), frame.size(), envelope) || !envelope.has_event()) return;
    const wire::Event& event = envelope.event();
    protocol::PayloadValue payload;
    if (!protocol::decodeValue(event.payload(), payload)) return;
    const auto code = static_cast<std::uint8_t>(event.code());
    if (code == static_cast<std::uint8_t>(protocol::MatchEvent::RackPositions)) {
        // A rack starts a match (a rematch racks again): a fresh record with the table as it stands.
        verifier_ = std::make_unique<MatchVerifier>(table);
        table_ = table;
        ++match_;
        ended_ = false;
    }
    if (!verifier_) return;  // events before the first rack belong to no match
    // The verifier's count runs over the whole match, so only the difference is added. It is read
    // after a rack has replaced the verifier, which starts again at 0.
    const std::uint64_t before = verifier_->shotsVerified();
    const std::vector<Violation> found = verifier_->onEvent(sender, code, payload);
    counters_.shots.fetch_add(verifier_->shotsVerified() - before, std::memory_order_relaxed);
    for (const Violation& v : found) {
        // The enum value is the index, so the order of Violation::Kind and the array size belong
        // together.
        counters_.violations[static_cast<std::size_t>(v.kind)].fetch_add(1, std::memory_order_relaxed);
        spdlog::warn("[verify] room={} match={} table={} player={} violation={} {}", roomName_, match_,
                     table_, v.actor, violationName(v.kind), v.detail);
    }
    // ended_ allows one call per match; later violations are still counted and logged. If an event
    // reveals several, the first one names the player.
    if (!found.empty() && mode_ == VerifyMode::Enforce && !ended_) {
        ended_ = true;
        counters_.matchesEnded.fetch_add(1, std::memory_order_relaxed);
        spdlog::warn("[verify] room={} match={} ended against player={}", roomName_, match_,
                     found.front().actor);
        endMatch_(found.front().actor);
    }
}

}  // namespace brimvale::server
