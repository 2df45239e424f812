// What the contract suites need from the thing they run against: the in-process fakes (unit tests)
// or a real brimvale-server on a loopback port (end-to-end tests). The suites are written once
// against these harnesses, so a fake cannot drift from the server. Test thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/backend/backend_service.h"
#include "platform/chat/chat_client.h"
#include "platform/realtime/realtime_client.h"

namespace brimvale::testing {

// A name no earlier test used on a service that outlives the test (the shared server).
std::string freshName(const std::string& prefix);

class ServiceHarness {
public:
    virtual ~ServiceHarness() = default;
    // True when answers take real time (a server process): waiting loops then sleep between frames.
    virtual bool realTime() const = 0;

    // Runs `frame` (one frame of every client) until `done` holds or the patience is used up.
    bool pumpUntil(const std::function<void()>& frame, const std::function<bool()>& done) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int i = 0; realTime() ? std::chrono::steady_clock::now() < end : i < 1000; ++i) {
            frame();
            if (done()) return true;
            if (realTime()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

class RoomsHarness : public ServiceHarness {
public:
    virtual std::unique_ptr<platform::RealtimeClient> makeClient() = 0;
    // Settings that connect as the player named `player`, with a valid token of its own.
    virtual platform::RealtimeSettings settingsFor(const std::string& player) = 0;
};

class ChatHarness : public ServiceHarness {
public:
    virtual std::unique_ptr<platform::ChatClient> makeClient(platform::ChatListener* listener) = 0;
    virtual platform::ChatSettings settingsFor(const std::string& player) = 0;
    // The user id the service knows `player` by (what friends and messages name).
    virtual std::string userId(const std::string& player) = 0;
};

class BackendHarness : public ServiceHarness {
public:
    // Another device of the same world: its own login, the accounts shared.
    virtual std::unique_ptr<platform::BackendService> makeClient() = 0;
    // An access token the social login accepts for a new social user.
    virtual std::string socialToken(const std::string& socialUser) = 0;
    // A receipt of the game's store for `productId`, bought by `playerId`, that the service accepts.
    virtual std::string purchaseReceipt(const std::string& receiptId, const std::string& productId,
                                        const std::string& playerId) = 0;
};

// A suite's parameter: what it runs against ("fake", "server") and how to make a fresh one per test.
template <typename Harness>
struct HarnessTarget {
    std::string name;
    std::function<std::unique_ptr<Harness>()> make;
};
template <typename Harness>
void PrintTo(const HarnessTarget<Harness>& target, std::ostream* out) {
    *out << target.name;
}

using RoomsTarget = HarnessTarget<RoomsHarness>;
using ChatTarget = HarnessTarget<ChatHarness>;
using BackendTarget = HarnessTarget<BackendHarness>;

}  // namespace brimvale::testing
