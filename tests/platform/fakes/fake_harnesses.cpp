// The contract suites against the in-process fakes.
#include "platform/contract/backend_contract.h"
#include "platform/contract/chat_contract.h"
#include "platform/contract/rooms_contract.h"
#include "platform/fakes/fake_backend.h"
#include "platform/fakes/fake_chat_service.h"
#include "platform/fakes/fake_realtime_service.h"

namespace brimvale::testing {
namespace {

namespace plat = brimvale::platform;

class FakeRooms final : public RoomsHarness {
public:
    // Makes pumpUntil() count up to 1000 frames without sleeping, instead of watching the clock.
    bool realTime() const override { return false; }
    std::unique_ptr<plat::RealtimeClient> makeClient() override { return service_.makeClient(); }
    plat::RealtimeSettings settingsFor(const std::string& player) override {
        return service_.settingsFor(player);
    }

private:
    // Belongs to the harness, and each test makes its own harness, so rooms do not carry over
    // between tests.
    plat::FakeRealtimeService service_;
};

class FakeChat final : public ChatHarness {
public:
    bool realTime() const override { return false; }
    std::unique_ptr<plat::ChatClient> makeClient(plat::ChatListener* listener) override {
        return service_.makeClient(listener);
    }
    plat::ChatSettings settingsFor(const std::string& player) override {
        return service_.settingsFor(player);
    }
    // The fake knows players by their plain names, so "B2" is both name and id; the suite asks
    // here instead of relying on that.
    std::string userId(const std::string& player) override { return player; }

private:
    plat::FakeChatService service_;
};

class FakeBackends final : public BackendHarness {
public:
    bool realTime() const override { return false; }
    std::unique_ptr<plat::BackendService> makeClient() override {
        // Each client is a separate device with its own login, while the shared world_ holds the
        // accounts.
        return std::make_unique<plat::FakeBackend>(world_);
    }
    std::string socialToken(const std::string& socialUser) override {
        const auto token = "token-of-" + socialUser;
        // The token has to be registered before it is handed out. It depends only on the user, so
        // asking twice for "ann" gives "token-of-ann" both times.
        world_->acceptSocialToken(token, socialUser);
        return token;
    }
    std::string purchaseReceipt(const std::string& receiptId, const std::string& productId,
                                const std::string& playerId) override {
        return world_->issueReceipt(receiptId, productId, playerId);
    }

private:
    // Shared ownership lets a backend keep the world alive even if it outlasts this harness.
    std::shared_ptr<plat::FakeBackendWorld> world_ = std::make_shared<plat::FakeBackendWorld>();
};

// The factory runs in each test's SetUp(), not at registration, which is what gives every test a
// fresh service. The new object converts to a pointer to the harness interface the suite works
// with.
INSTANTIATE_TEST_SUITE_P(Fake, RoomsContract,
                         ::testing::Values(RoomsTarget{"fake",
                                                       [] { return std::make_unique<FakeRooms>(); }}));
INSTANTIATE_TEST_SUITE_P(Fake, ChatContract,
                         ::testing::Values(ChatTarget{"fake", [] { return std::make_unique<FakeChat>(); }}));
INSTANTIATE_TEST_SUITE_P(Fake, BackendContract,
                         ::testing::Values(BackendTarget{"fake",
                                                         [] { return std::make_unique<FakeBackends>(); }}));

}  // namespace
}  // namespace brimvale::testing
