/*
 * Stands between the match room and its link to follow both directions of a match and report each
 * shot in the log. Events sent come through raiseEvent() and events received through the room's
 * handler; both end in seen(), which gathers the foul text and the final snapshot until a turn
 * event closes the shot. settled() then compares this table with the shooter's snapshot and logs
 * the resting balls. A chosen cheat alters only what goes out, never what seen() is given.
 */
#include "bot_match_watch.h"

#include "bot_event_journal.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/table/cue_controller.h"
#include "game/table/lock_z_position.h"
#include "game/table/table_geometry.h"

using game::GameManager;
using game::MatchEvent;

namespace {
// A potted ball stays an object (in the tray) but is out of play.
bool inPlay(engine::GameObject* b) {
    auto* lz = b ? b->getComponent<game::LockZPosition>() : nullptr;
    // A ball without a LockZPosition counts as in play as long as it is active.
    return b != nullptr && b->activeInHierarchy() && (lz == nullptr || lz->ballActive);
}
}  // namespace

BotMatchWatch::BotMatchWatch(game::MatchRoom& room, Emit emit, Cheat cheat)
    : room_(room), inner_(room.link()), emit_(std::move(emit)), cheat_(cheat) {
    // inner_ has already taken the previous link in the initialiser list; once this line has run,
    // room.link() would no longer give it.
    room_.setLink(this);
    received_ = room_.addHandler([this](MatchEvent code, const game::MatchPayload& payload, int) {
        if (journal_ != nullptr) journal_->record(false, static_cast<std::uint8_t>(code), payload);
        seen(code, payload, false);
    });
}

BotMatchWatch::~BotMatchWatch() {
    // The handler captures this, so it goes first; then the room gets its former link back and no
    // longer points here. The room must therefore outlive the watch.
    received_.reset();
    room_.setLink(inner_);
}

namespace {
std::string wallMs() {
    using namespace std::chrono;
    // Whole milliseconds, a point and three digits of microseconds: 1234005 us becomes "1234.005".
    // The zero padding matters, as "1234.5" would read as half a millisecond.
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(us / 1000),
                  static_cast<long long>(us % 1000));
    return text;
}
}  // namespace

void BotMatchWatch::afterFrame() {
    const game::CueController* cue = GameManager::Instance().cueController.get();
    // Only the watching side has a replay to time. Comparing with the last frame logs the moment
    // it starts moving, once per replay, and the flag falling back arms it again.
    const bool moved = cue != nullptr && !cue->isServer && cue->replayMoved;
    if (moved && !replayMoved_) emit_("replay", "moved wall_ms=" + wallMs());
    replayMoved_ = moved;
}

bool BotMatchWatch::raiseEvent(std::uint8_t code, const game::MatchPayload& payload) {
    if (code == static_cast<std::uint8_t>(MatchEvent::Strike)) emit_("strike", "wall_ms=" + wallMs());
    // The cheats work on a copy, so the caller's payload, and the table that made it, stay as they
    // are.
    game::MatchPayload sentPayload = payload;
    const auto event = static_cast<MatchEvent>(code);
    if (cheat_ == Cheat::Impulse && event == MatchEvent::Strike) {
        if (auto* v = std::get_if<std::vector<engine::Vec3>>(&sentPayload); v && !v->empty())
            (*v)[0] = (*v)[0] * 2.0f;
    } else if (cheat_ == Cheat::Hand && event == MatchEvent::HandMoved) {
        if (auto* p = std::get_if<engine::Vec3>(&sentPayload)) p->x = game::TableGeometry::placeMaxX + 1.0f;
    } else if (cheat_ == Cheat::Final && event == MatchEvent::FinalBallStates) {
        if (auto* v = std::get_if<std::vector<engine::Vec3>>(&sentPayload)) {
            // Entries come in threes per ball, so 3 is the position of the first ball after the
            // cue ball. The first one lying at table height is shifted by 0.5 in x, and the loop
            // stops there so that just one ball is wrong.
            for (std::size_t i = 3; i < v->size(); i += 3)
                if (std::fabs((*v)[i].z - game::TableGeometry::respotZ) < 0.01f) {
                    (*v)[i].x += 0.5f;
                    break;
                }
        }
    } else if (cheat_ == Cheat::Win && event == MatchEvent::FinalBallStates && !claimedWin_ && inner_) {
        // The claim is made once per watch and goes straight to the inner link ahead of the
        // snapshot, so neither the journal nor seen() learns of it.
        claimedWin_ = true;
        inner_->raiseEvent(static_cast<std::uint8_t>(MatchEvent::ShooterWon), std::monostate{});
    }
    const bool sent = inner_ != nullptr && inner_->raiseEvent(code, sentPayload);
    // The journal gets the payload as it went out, so its digest can match the receiver's; seen()
    // gets the original.
    if (sent && journal_ != nullptr) journal_->record(true, code, sentPayload);
    seen(static_cast<MatchEvent>(code), payload, true);
    return sent;
}

std::string BotMatchWatch::restingBalls() {
    std::string out;
    for (const auto& ref : GameManager::Instance().balls) {
        engine::GameObject* b = ref.get();
        if (!inPlay(b)) continue;
        const engine::Vec3 p = b->transform().position();
        const std::string& name = b->name();
        // Drops the first four characters of the name, so a ball named "Ball7" would be listed as
        // "7". Names other than the cue ball's need at least four characters, or substr throws.
        out += (out.empty() ? "" : " ") + (name == "WhiteBall" ? std::string("cue") : name.substr(4)) + "=" +
               game::MatchLog::vec2(p);
    }
    return out;
}

void BotMatchWatch::settled(bool shooterIsMe) {
    const GameManager& gm = GameManager::Instance();
    if (!shooterIsMe && !final_.empty()) {
        // The snapshot holds position, velocity and angular velocity of each ball in rack order, the cue
        // ball first.
        bool same = true;
        // Ball i has its position at index 3 * i, ball 2 at 6. The second condition ends the loop
        // early when the snapshot covers fewer balls than the rack.
        for (std::size_t i = 0; i < gm.balls.size() && 3 * i < final_.size(); ++i) {
            engine::GameObject* b = gm.balls[i].get();
            if (!inPlay(b)) continue;
            const engine::Vec3 p = b->transform().position();
            const engine::Vec3 q = final_[3 * i];
            // A ball the shooter's snapshot has in a pocket (the cue ball, re-spotted by each device
            // on its own afterwards) is not compared.
            using game::TableGeometry;
            constexpr float m = 0.02f;
            if (q.x < TableGeometry::placeMinX - m || q.x > TableGeometry::placeMaxX + m ||
                q.y < TableGeometry::placeMinY - m || q.y > TableGeometry::placeMaxY + m)
                continue;
            // Only x and y are compared, within 0.0001. However many balls differ, the shot adds
            // one mismatch.
            if (std::fabs(p.x - q.x) > 1e-4f || std::fabs(p.y - q.y) > 1e-4f) same = false;
        }
        if (!same) ++mismatches_;
        emit_("synced", same ? "yes" : "no");
    }
    // Cleared after each shot, so that a later shot that brings no snapshot is not compared with
    // this one.
    final_.clear();
    emit_("balls", restingBalls());
}

void BotMatchWatch::seen(MatchEvent code, const game::MatchPayload& payload, bool mine) {
    const GameManager& gm = GameManager::Instance();
    const std::string& me = gm.nameMy;
    const std::string& other = gm.nameOpponent;
    const std::string& shooter = mine ? me : other;
    const std::string& watcher = mine ? other : me;
    switch (code) {
        case MatchEvent::FinalBallStates:
            // The device's own snapshot is not kept, since there is nothing to compare it with.
            if (!mine)
                if (const auto* v = std::get_if<std::vector<engine::Vec3>>(&payload)) final_ = *v;
            break;
        case MatchEvent::FoulText:
            if (const auto* t = std::get_if<std::string>(&payload)) foul_ = *t;
            break;
        case MatchEvent::ShootAgain:
        case MatchEvent::PassTurn: {
            const bool again = code == MatchEvent::ShootAgain;
            if (mine && !foul_.empty()) ++fouls_;
            // Called before the result is logged, so a shot's lines come in the order synced,
            // balls, result.
            settled(mine);
            emit_("result", "shooter=" + game::MatchLog::quoted(shooter) + " foul=" +
                                (foul_.empty() ? std::string("none") : game::MatchLog::quoted(foul_)) +
                                " next=" + game::MatchLog::quoted(again ? shooter : watcher));
            // A foul text belongs to one shot; left here, it would be reported again with the
            // next.
            foul_.clear();
            break;
        }
        case MatchEvent::GroupsAssigned:
            // The flag speaks of the receiver: when this device sends true, the opponent has the
            // solids.
            if (const auto* receiverSolids = std::get_if<bool>(&payload))
                emit_("assigned", "solids=" + game::MatchLog::quoted(*receiverSolids ? watcher : shooter));
            break;
        case MatchEvent::ShooterWon:
        case MatchEvent::ShooterLost:
            emit_("decided",
                  "winner=" + game::MatchLog::quoted(code == MatchEvent::ShooterWon ? shooter : watcher));
            break;
        default:
            break;
    }
}
