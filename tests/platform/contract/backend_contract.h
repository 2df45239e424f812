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

    // Makes one call through `start(onSuccess, onError)` and waits for its answer: the result, or the
    // error code in `error`.
    template <typename Result, typename Start>
    std::optional<Result> await(platform::BackendService& service, Start start,
                                std::string* error = nullptr) {
        std::optional<Result> result;
        std::string code;
        start([&](const Result& r) { result = r; }, [&](const platform::BackendError& e) { code = e.code; });
        EXPECT_TRUE(until(service, [&] { return result || !code.empty(); })) << "no answer";
        if (error) *error = code;
        return result;
    }

    std::unique_ptr<BackendHarness> harness_;
};

}  // namespace brimvale::testing
