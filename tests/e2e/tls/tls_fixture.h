// Test support for the TLS suites: a test CA and server certificates written into a temporary folder,
// brimvale-server started on them, and the game's backend, room and chat clients driven until a
// condition holds. Single-threaded: the clients are polled from the test's own thread.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/backend/server_process.h"
#include "platform/net/backend_http_client.h"
#include "server/tls/certificate_maker.h"

namespace brimvale::testing {

// The application ids brimvale-server serves when nothing is configured.
constexpr const char* kRealtimeAppId = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";
constexpr const char* kChatAppId = "a94e21c6-0b7d-4f38-8e55-12d6c3f7b08e";

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A CA and the files a server certificate signed by it needs.
struct TestPki {
    std::filesystem::path caFile;
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
};

// Makes a fresh CA named `caName` in `dir` and a server certificate for `hosts` signed by it.
inline TestPki makeTestPki(const std::filesystem::path& dir, const std::string& caName,
                           const std::vector<std::string>& hosts) {
    std::string error;
    server::tls::CertificateRequest caRequest;
    caRequest.commonName = caName;
    caRequest.isCa = true;
    auto ca = server::tls::makeCertificate(caRequest, error);
    EXPECT_TRUE(ca) << error;
    server::tls::CertificateRequest leafRequest;
    leafRequest.commonName = "brimvale test server";
    leafRequest.hosts = hosts;
    leafRequest.issuer = ca;
    auto leaf = ca ? server::tls::makeCertificate(leafRequest, error) : std::nullopt;
    EXPECT_TRUE(leaf) << error;
    TestPki pki{dir / (caName + "-ca.pem"), dir / (caName + "-server.pem"),
                dir / (caName + "-server-key.pem")};
    if (ca && leaf) {
        writeText(pki.caFile, ca->certificate);
        writeText(pki.certificateFile, leaf->certificate);
        writeText(pki.keyFile, leaf->key);
    }
    return pki;
}

inline std::map<std::string, std::string> tlsEnv(const TestPki& pki) {
    return {{"BRIMVALE_TLS_ENABLED", "true"},
            {"BRIMVALE_TLS_CERTIFICATE_FILE", pki.certificateFile.string()},
            {"BRIMVALE_TLS_KEY_FILE", pki.keyFile.string()}};
}

// Runs `step` every 2 ms until `done` holds or 10 s pass; true when it held.
inline bool pollUntil(const std::function<bool()>& done, const std::function<void()>& step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline platform::BackendHttpClient backendClient(const std::string& host, std::uint16_t port,
                                                 const std::string& caFile, bool tls = true) {
    platform::BackendHttpClientOptions options;
    options.host = host;
    options.port = port;
    options.tls = {tls, caFile};
    return platform::BackendHttpClient(options);
}

// A guest login through the game's backend client: the result, or the error it ended in.
struct LoginOutcome {
    std::optional<platform::LoginResult> result;
    platform::BackendError error;
};

inline LoginOutcome guestLogin(platform::BackendHttpClient& client, const std::string& customId) {
    LoginOutcome outcome;
    bool ended = false;
    platform::LoginWithCustomIdRequest request;
    request.titleId = HttpClient::kTitleId;
    request.customId = customId;
    client.loginWithCustomId(
        request,
        [&](const platform::LoginResult& r) {
            outcome.result = r;
            ended = true;
        },
        [&](const platform::BackendError& e) {
            outcome.error = e;
            ended = true;
        });
    EXPECT_TRUE(pollUntil([&] { return ended; }, [&] { client.poll(); })) << "the call never ended";
    return outcome;
}

}  // namespace brimvale::testing
