// Sends the server's e-mails (account recovery): through an SMTP relay when one is configured, otherwise
// into an outbox folder as one .eml file per mail (for development and tests). Blocking; thread-safe.
// Callers validate addresses first: no CR or LF may reach a header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace brimvale::server {

struct MailerOptions {
    std::string smtpHost;  // empty: outbox
    std::uint16_t smtpPort = 25;
    std::string from;
    std::filesystem::path outboxDir;
};

class Mailer {
public:
    explicit Mailer(MailerOptions options) : options_(std::move(options)) {}

    // False when the mail could not be handed over; the reason is logged (never the body).
    bool send(const std::string& to, const std::string& subject, const std::string& body) const;

private:
    bool sendSmtp(const std::string& message, const std::string& to) const;
    bool writeOutbox(const std::string& message) const;

    MailerOptions options_;
};

}  // namespace brimvale::server
