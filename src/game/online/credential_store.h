// CredentialStore: where the session keeps secrets that automatic login needs (the remembered e-mail
// password), apart from the plain stored preferences. The program hands the session manager the
// platform's protected store; MemoryCredentialStore keeps them for the life of the process only.
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace game {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual std::optional<std::string> read(const std::string& name) const = 0;
    // False (logged by the store) when the secret could not be kept.
    virtual bool write(const std::string& name, const std::string& secret) = 0;
    virtual void erase(const std::string& name) = 0;
};

class MemoryCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> read(const std::string& name) const override {
        auto it = secrets_.find(name);
        if (it == secrets_.end()) return std::nullopt;
        return it->second;
    }
    bool write(const std::string& name, const std::string& secret) override {
        secrets_[name] = secret;
        return true;
    }
    void erase(const std::string& name) override { secrets_.erase(name); }

private:
    std::map<std::string, std::string> secrets_;
};

}  // namespace game
