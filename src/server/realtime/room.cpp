#include "server/realtime/room.h"

#include <boost/asio/post.hpp>

#include "protocol/wire_codec.h"
#include "server/realtime/room_session.h"

namespace brimvale::server {

namespace net = boost::asio;

Room::Room(net::io_context& ioc, std::string name, std::atomic<std::uint64_t>* relayed)
    : strand_(net::make_strand(ioc)), name_(std::move(name)), relayed_(relayed) {}

void Room::admit(std::shared_ptr<RoomSession> session, std::int32_t actor, std::string playerName,
                 std::string userId, RoomSettings settings, bool created) {
    net::post(strand_, [self = shared_from_this(), session = std::move(session), actor,
                        playerName = std::move(playerName), userId = std::move(userId),
                        settings = std::move(settings), created]() mutable {
        self->members_.push_back(Member{actor, session, playerName, userId});

        wire::RoomEnvelope envelope;
        Frame createdFrame;
        if (created) {
            envelope.mutable_room_created()->set_room_name(self->name_);
            createdFrame = RoomSession::frameOf(envelope);
        }
        auto* joined = envelope.mutable_room_joined();
        joined->set_room_name(self->name_);
        joined->set_actor(actor);
        for (const auto& m : self->members_) {
            auto* p = joined->add_players();
            p->set_actor(m.actor);
            p->set_name(m.name);
            p->set_user_id(m.userId);
        }
        protocol::encodeProperties(settings.properties, joined->mutable_properties());
        joined->set_max_players(settings.maxPlayers);
        joined->set_is_visible(settings.isVisible);
        joined->set_is_open(settings.isOpen);
        Frame joinedFrame = RoomSession::frameOf(envelope);
        if (createdFrame) {
            session->enteredRoom(self, actor, std::move(createdFrame), std::move(joinedFrame));
        } else {
            session->enteredRoom(self, actor, std::move(joinedFrame), nullptr);
        }

        auto* entered = envelope.mutable_player_entered()->mutable_player();
        entered->set_actor(actor);
        entered->set_name(playerName);
        entered->set_user_id(userId);
        const Frame enteredFrame = RoomSession::frameOf(envelope);
        for (const auto& m : self->members_) {
            if (m.actor != actor) m.session->send(enteredFrame);
        }
    });
}

void Room::remove(std::int32_t actor, wire::PlayerLeft::Reason reason) {
    net::post(strand_, [self = shared_from_this(), actor, reason] {
        auto& members = self->members_;
        std::shared_ptr<RoomSession> leaver;
        for (auto it = members.begin(); it != members.end(); ++it) {
            if (it->actor == actor) {
                leaver = std::move(it->session);
                members.erase(it);
                break;
            }
        }
        if (!leaver) return;
        wire::RoomEnvelope envelope;
        auto* left = envelope.mutable_player_left();
        left->set_actor(actor);
        left->set_reason(reason);
        const Frame leftFrame = RoomSession::frameOf(envelope);
        for (const auto& m : members) m.session->send(leftFrame);
        if (reason == wire::PlayerLeft::LEFT) {
            envelope.mutable_room_left();
            leaver->send(RoomSession::frameOf(envelope));
        }
    });
}

void Room::relay(std::int32_t sender, Frame frame) {
    net::post(strand_, [self = shared_from_this(), sender, frame = std::move(frame)] {
        std::uint64_t count = 0;
        for (const auto& m : self->members_) {
            if (m.actor == sender) continue;
            m.session->send(frame);
            ++count;
        }
        self->relayed_->fetch_add(count, std::memory_order_relaxed);
    });
}

void Room::broadcast(Frame frame) {
    net::post(strand_, [self = shared_from_this(), frame = std::move(frame)] {
        for (const auto& m : self->members_) m.session->send(frame);
    });
}

}  // namespace brimvale::server
