// SecretStore: the platform's protected storage for small secrets (a remembered password, a social
// access token), kept apart from the plain stored preferences. SecretServiceStore serves it on a Linux
// desktop; a phone's keystore can serve it later. Main thread only; calls may block briefly.
#pragma once

#include <optional>
#include <string>

namespace brimvale::platform {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // False when the store cannot keep anything on this machine (then write() fails and read() finds
    // nothing).
    virtual bool available() const = 0;
    virtual std::optional<std::string> read(const std::string& name) const = 0;
    // False (logged once by the store) when the secret could not be kept.
    virtual bool write(const std::string& name, const std::string& secret) = 0;
    virtual void erase(const std::string& name) = 0;
};

}  // namespace brimvale::platform
