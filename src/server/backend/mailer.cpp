/*
 * Builds a plain-text mail with its headers and hands it over in one of two ways. send() chooses:
 * an empty smtpHost leads to writeOutbox(), a set one to sendSmtp(), and both get the same
 * finished CRLF text and report failure as a logged false. Each call opens its own file or
 * connection and only reads options_, so concurrent calls share no changing state.
 */
#include "server/backend/mailer.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <ctime>
#include <istream>

#include "server/tokens/crypto.h"

namespace brimvale::server {

namespace asio = boost::asio;

namespace {

// The literal +0000 holds because gmtime_r fills in UTC. strftime takes day and month names from
// the C locale in force, and the header needs the English ones.
std::string rfc5322Date() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return buf;
}

// Lines starting with "." get another one, as SMTP's DATA requires.
std::string dotStuffed(const std::string& text) {
    std::string out;
    // True at the start so that a dot opening the text counts too: ".a\n.b" becomes "..a\n..b".
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == '.') out.push_back('.');
        out.push_back(c);
        lineStart = c == '\n';
    }
    return out;
}

}  // namespace

bool Mailer::send(const std::string& to, const std::string& subject, const std::string& body) const {
    std::string message = "From: " + options_.from + "\r\nTo: " + to + "\r\nSubject: " + subject +
                          "\r\nDate: " + rfc5322Date() +
                          "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    for (char c : body) {
        if (c == '\n')
            message += "\r\n";
        else
            message.push_back(c);
    }
    // sendSmtp() relies on this last line end: the dot that closes DATA must stand on a line of
    // its own.
    message += "\r\n";
    return options_.smtpHost.empty() ? writeOutbox(message) : sendSmtp(message, to);
}

bool Mailer::writeOutbox(const std::string& message) const {
    std::error_code ec;
    std::filesystem::create_directories(options_.outboxDir, ec);
    std::string name =
        std::to_string(std::time(nullptr)) + "-" + crypto::toHex(crypto::randomBytes(8)) + ".eml";
    // Same folder as the final name, so the rename stays within one file system and replaces the
    // name in a single step.
    std::filesystem::path temp = options_.outboxDir / ("." + name + ".tmp");
    std::filesystem::path final = options_.outboxDir / name;
    // The mail holds a live reset link: owner-only, and visible only once complete.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        spdlog::error("mail: cannot create a file in the outbox {}", options_.outboxDir.string());
        return false;
    }
    // A short write counts as a failure, and the data is synced before the rename gives the file
    // its final name.
    bool ok = ::write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size()) &&
              ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), final.c_str()) != 0) {
        ::unlink(temp.c_str());
        spdlog::error("mail: cannot write to the outbox {}", options_.outboxDir.string());
        return false;
    }
    return true;
}

bool Mailer::sendSmtp(const std::string& message, const std::string& to) const {
    try {
        asio::io_context io;
        asio::ip::tcp::socket socket(io);
        asio::ip::tcp::resolver resolver(io);
        asio::connect(socket, resolver.resolve(options_.smtpHost, std::to_string(options_.smtpPort)));
        // Shared by all replies: read_until may take in more than one line, and the surplus must
        // be there for the next read.
        asio::streambuf in;
        // Reads one (possibly multi-line) reply and returns its code.
        auto reply = [&]() -> int {
            for (;;) {
                asio::read_until(socket, in, "\r\n");
                std::istream stream(&in);
                std::string line;
                std::getline(stream, line);
                // getline leaves the "\r" on the line, so a bare "250\r" still has four
                // characters. "250-SIZE" reads on, "250 OK" returns 250; a shorter line gives 0,
                // which no caller accepts.
                if (line.size() < 4) return 0;
                if (line[3] != '-') return std::atoi(line.substr(0, 3).c_str());
            }
        };
        auto command = [&](const std::string& text, int expected) {
            asio::write(socket, asio::buffer(text + "\r\n"));
            int code = reply();
            // Only the first digit has to match, so a 251 to RCPT passes where 250 is expected.
            // The error quotes four characters of the command, which keeps addresses out of the
            // log.
            if (code / 100 != expected / 100)
                throw std::runtime_error("SMTP answered " + std::to_string(code) + " to " +
                                         text.substr(0, 4));
        };
        if (reply() / 100 != 2) throw std::runtime_error("SMTP greeting refused");
        command("EHLO brimvale-server", 250);
        command("MAIL FROM:<" + options_.from + ">", 250);
        command("RCPT TO:<" + to + ">", 250);
        command("DATA", 354);
        asio::write(socket, asio::buffer(dotStuffed(message)));
        command(".", 250);
        command("QUIT", 221);
        return true;
    } catch (const std::exception& e) {
        spdlog::error("mail: SMTP relay {}:{} failed: {}", options_.smtpHost, options_.smtpPort, e.what());
        return false;
    }
}

}  // namespace brimvale::server
