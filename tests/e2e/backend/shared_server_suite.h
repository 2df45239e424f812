// SharedServerSuite<Suite>: one brimvale-server process for every case of a test suite (starting one
// costs far more than a case), in a fresh folder removed when the suite ends, and a folder of its own
// for each case under it. A suite derives with itself as the argument (so that each has its own server)
// and starts the server from its SetUpTestSuite; while it did not start, every case is skipped with the
// reason.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e/backend/server_process.h"

namespace brimvale::testing {

template <class Suite>
class SharedServerSuite : public ::testing::Test {
protected:
    // `prefix` names the suite's folder (unless the suite made root_ already); `env` holds server
    // settings as environment variables. The login limit per address is lifted: every case logs in from
    // the same address.
    static void startSharedServer(const std::string& prefix, std::map<std::string, std::string> env = {}) {
        if (root_ == nullptr) root_ = new std::filesystem::path(freshTempDir(prefix));
        env.emplace("BRIMVALE_LIMITS_LOGINS_PER_MINUTE_PER_ADDRESS", "100000");
        server_ = new ServerProcess();
        if (!server_->start(*root_ / "data", env)) startError_ = "brimvale-server did not start";
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        if (root_ != nullptr) {
            std::error_code ec;
            std::filesystem::remove_all(*root_, ec);
        }
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override {
        if (!startError_.empty()) GTEST_SKIP() << startError_;
        dir_ = *root_ / ("case" + std::to_string(++cases_));
        std::filesystem::create_directories(dir_);
    }

    static inline std::filesystem::path* root_ = nullptr;
    static inline ServerProcess* server_ = nullptr;
    static inline std::string startError_;
    static inline int cases_ = 0;
    std::filesystem::path dir_;  // this case's folder
};

}  // namespace brimvale::testing
