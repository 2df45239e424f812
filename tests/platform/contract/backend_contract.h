// The backend service's contract, run against every BackendHarness: logins and accounts, the player
// record and its permissions, friends, the realtime token, the error codes the game reads, and every
// call ending in exactly one continuation from poll(). Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/contract/service_harness.h"

namespace brimvale::testing {

class BackendContract : public ::testing::TestWithParam<BackendTarget> {
protected:
    void SetUp() override { harness_ = GetParam().make(); }
    void TearDown() override { harness_.reset(); }

    // Polls `service` until `done` holds or the harness's patience is used up.
    bool until(platform::BackendService& service, const std::function<bool()>& done) {
        return harness_->pumpUntil([&] { service.poll(); }, done);
    }
    // Logs `service` in as the guest of device `customId`.
    platform::LoginResult guestLogin(platform::BackendService& service, const std::string& customId);

    std::unique_ptr<BackendHarness> harness_;
};

}  // namespace brimvale::testing
