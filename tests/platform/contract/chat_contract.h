// The chat service's contract, run against every ChatHarness: players connect with their tokens,
// subscriptions are answered per channel, friends see each other's status (invisible looks offline,
// 0 when they go), private messages reach the recipient with a copy to the sender. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/contract/service_harness.h"

namespace brimvale::testing {

struct ChatRecorder : platform::ChatListener {
    std::vector<std::pair<std::string, int>> statuses;
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, bool>> subscribed;
    bool connected = false;
    bool disconnected = false;
    void onConnected() override { connected = true; }
    void onDisconnected() override { disconnected = true; }
    void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override {
        for (std::size_t i = 0; i < channels.size() && i < results.size(); ++i)
            subscribed.emplace_back(channels[i], results[i]);
    }
    void onStatusUpdate(const std::string& user, std::int32_t status) override {
        statuses.emplace_back(user, status);
    }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string&) override {
        messages.push_back(sender + ">" + message);
    }
};

class ChatContract : public ::testing::TestWithParam<ChatTarget> {
protected:
    struct Peer {
        ChatRecorder recorder;
        std::unique_ptr<platform::ChatClient> client;
    };

    void SetUp() override { harness_ = GetParam().make(); }
    void TearDown() override {
        peers_.clear();
        harness_.reset();
    }

    Peer& connecting(const platform::ChatSettings& settings);
    // A player connected to the chat service.
    Peer& peer(const std::string& name);
    void frame();
    bool until(const std::function<bool()>& done) {
        return harness_->pumpUntil([this] { frame(); }, done);
    }

    std::unique_ptr<ChatHarness> harness_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace brimvale::testing
