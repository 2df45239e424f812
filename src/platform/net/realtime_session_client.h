// RealtimeClient over a service session: the room service's wire format (RoomEnvelope) on any
// ClientTransport. The WebSocket client and the fake's client are this class on their transports.
// Main thread only; notifications and events come from service(). A listener or event handler must not
// destroy the client from inside a callback.
#pragma once

#include <memory>

#include "brimvale_wire.pb.h"
#include "platform/net/client_transport.h"
#include "platform/net/service_session.h"
#include "platform/realtime/realtime_client.h"

namespace brimvale::platform {

class RealtimeSessionClient : public RealtimeClient, private SessionProtocol {
public:
    explicit RealtimeSessionClient(std::unique_ptr<ClientTransport> transport, SessionClock clock = {});
    ~RealtimeSessionClient() override;

    bool connect(const RealtimeSettings& settings) override;
    bool joinLobby() override;
    bool joinRandomRoom(const Properties& expectedProperties, std::uint32_t expectedMaxPlayers = 0) override;
    bool createRoom(const std::string& roomName, const RoomOptions& options) override;
    bool joinRoom(const std::string& roomName) override;
    bool joinOrCreateRoom(const std::string& roomName, const RoomOptions& options) override;
    bool setRoomProperties(const Properties& properties) override;
    bool raiseEvent(std::uint8_t code, const PayloadValue& payload,
                    const RaiseEventOptions& options = {}) override;
    bool leaveRoom() override;
    void disconnect() override;

    void setBackgroundTimeout(float seconds) override { session_.setBackgroundTimeout(seconds); }
    float backgroundTimeout() const override { return session_.backgroundTimeout(); }
    void applicationPaused(bool paused) override { session_.applicationPaused(paused); }
    void sendOutgoingCommands() override { session_.flush(); }
    void service() override;

    void setPlayerName(const std::string& name) override { playerName_ = name; }
    const std::string& playerName() const override { return playerName_; }

    bool isConnected() const override { return session_.isRunning(); }
    bool isConnectedAndReady() const override { return session_.isReady(); }
    bool inLobby() const override { return inLobby_; }
    bool inRoom() const override { return inRoom_ && !leaving_; }
    bool reconnecting() const override { return rejoining_; }
    const std::string& roomName() const override { return roomName_; }
    const Properties& roomProperties() const override { return roomProperties_; }
    std::uint32_t roomMaxPlayers() const override { return roomMaxPlayers_; }
    const std::vector<Player>& playerList() const override { return players_; }
    std::vector<Player> otherPlayers() const override;
    std::size_t playerCount() const override { return players_.size(); }
    std::int32_t localActorNumber() const override { return localActor_; }

    void addListener(RealtimeListener* listener) override;
    void removeListener(RealtimeListener* listener) override;
    EventHandlerId addEventHandler(EventHandler handler) override;
    void removeEventHandler(EventHandlerId id) override;

protected:
    ClientTransport& transport() { return *transport_; }

private:
    std::string authenticateFrame(const SessionSettings& settings) override;
    std::string pingFrame() override;
    std::string keepInBackgroundFrame(std::chrono::milliseconds time) override;
    void onFrame(const std::string& frame) override;
    void onSessionEnded(DisconnectCause cause) override;

    void send(const wire::RoomEnvelope& envelope);
    void handleEnvelope(const wire::RoomEnvelope& envelope);
    // The kept place in a room: reconnecting after a drop, asking for the place, giving up.
    void startRejoin(DisconnectCause cause);
    void stepRejoin();
    void sendRejoin();
    void giveUpRejoin();
    // Another player of this room with that actor number; none for this client's own or a stranger.
    const Player* otherPlayer(std::int32_t actor) const;
    void notifyPlayer(std::int32_t actor, void (RealtimeListener::*what)(const Player&));
    void clearRoom();
    template <typename F>
    void notify(F&& f);

    std::unique_ptr<ClientTransport> transport_;
    ServiceSession session_;
    std::string playerName_;
    bool inLobby_ = false;
    bool inRoom_ = false;
    bool leaving_ = false;
    std::string roomName_;
    Properties roomProperties_;
    std::uint32_t roomMaxPlayers_ = 0;
    std::vector<Player> players_;
    std::int32_t localActor_ = 0;
    std::vector<RealtimeListener*> listeners_;
    std::vector<std::pair<EventHandlerId, EventHandler>> handlers_;
    EventHandlerId nextHandlerId_ = 1;
    std::uint32_t rejoinWindowMs_ = 0;  // how long the service keeps this client's place after a drop
    bool joinPending_ = false;          // a create or join was asked and not answered yet
    bool rejoining_ = false;
    bool endingQuietly_ = false;
    DisconnectCause dropCause_ = DisconnectCause::None;  // why the connection dropped
    Clock::time_point rejoinDeadline_{};
    Clock::time_point nextRejoinStep_{};
    SessionSettings rejoinSettings_;
    std::vector<std::string> outbox_;  // events raised while the place is being taken back
    std::size_t outboxBytes_ = 0;
    SessionClock clock_;
    wire::RoomEnvelope out_;
    wire::RoomEnvelope in_;
    PayloadValue payload_;
};

}  // namespace brimvale::platform
