// SecretServiceStore: SecretStore on the desktop's Secret Service (libsecret over the D-Bus session
// bus), one item per name under the schema "org.brimvale.Credential" and the profile it belongs to.
// Without a running secret service (or a build without libsecret) it reports itself unavailable.
// Main thread only; each call blocks for one D-Bus round trip.
#pragma once

#include <string>

#include "platform/secrets/secret_store.h"

namespace brimvale::platform {

class SecretServiceStore final : public SecretStore {
public:
    // `profile` tells apart the secrets of two profiles of the same user on one desktop.
    explicit SecretServiceStore(std::string profile);

    bool available() const override { return available_; }
    std::optional<std::string> read(const std::string& name) const override;
    bool write(const std::string& name, const std::string& secret) override;
    void erase(const std::string& name) override;

private:
    std::string profile_;
    bool available_ = false;
};

}  // namespace brimvale::platform
