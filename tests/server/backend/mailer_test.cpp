/*
 * Tries Mailer in three settings: with a relay that answers, with no relay configured, and with a
 * relay address where nobody listens. For the first, SmtpDouble plays the server on its own
 * thread, takes one connection and keeps what it was told. Its records have no lock, so a test
 * must call join before it reads them. Without a relay, mails become files in a directory, and a
 * failed delivery comes back as false.
 */
#include "server/backend/mailer.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <fstream>
#include <sstream>
#include <thread>

#include "server/tokens/crypto.h"

namespace brimvale::server {
namespace {

using tcp = boost::asio::ip::tcp;

// A one-mail SMTP relay on loopback that records the envelope and the message.
class SmtpDouble {
public:
    // Port 0 lets the system pick a free port, which port() then reports. The acceptor is already
    // listening before the thread starts, so a client may connect before serve reaches accept.
    SmtpDouble() : acceptor_(io_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
        thread_ = std::thread([this] { serve(); });
    }
    ~SmtpDouble() { join(); }
    // Waits until serve returns, which in a normal session is after QUIT. It may be called twice,
    // by the test and again by the destructor, because a joined thread is no longer joinable.
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    std::vector<std::string> commands;
    std::string data;

private:
    void serve() {
        tcp::socket s(io_);
        acceptor_.accept(s);
        boost::asio::streambuf in;
        auto say = [&](const std::string& line) {
            boost::asio::write(s, boost::asio::buffer(line + "\r\n"));
        };
        // read_until may take in more than one line; the surplus stays in the buffer, so each line
        // has to be read through this same one. getline removes the "\n" and leaves the "\r",
        // which is cut off here.
        auto line = [&] {
            boost::asio::read_until(s, in, "\r\n");
            std::istream stream(&in);
            std::string l;
            std::getline(stream, l);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            return l;
        };
        say("220 relay ready");
        for (;;) {
            std::string c = line();
            commands.push_back(c);
            if (c.rfind("EHLO", 0) == 0) {
                // The hyphen after 250 tells the client that another reply line follows; the space
                // in the next one marks the last.
                say("250-relay");
                say("250 SIZE 100000");
            } else if (c == "DATA") {
                say("354 go on");
                // Stores the lines as they arrive until a lone dot, without undoing doubled dots,
                // so that the test can see the stuffing.
                for (std::string l = line(); l != "."; l = line()) data += l + "\n";
                say("250 queued");
            } else if (c == "QUIT") {
                say("221 bye");
                return;
            } else {
                say("250 ok");
            }
        }
    }
    boost::asio::io_context io_;
    // Declared after io_, which it is constructed from.
    tcp::acceptor acceptor_;
    std::thread thread_;
};

TEST(Mailer, SendsThroughTheConfiguredRelayWithDotStuffing) {
    SmtpDouble relay;
    Mailer mailer({"127.0.0.1", relay.port(), "game@example.com", {}});
    ASSERT_TRUE(mailer.send("player@example.com", "Reset", "first line\n.starts with a dot\nlink"));
    relay.join();
    // Index 0 is the greeting, so the envelope starts at 1.
    EXPECT_EQ(relay.commands.at(1), "MAIL FROM:<game@example.com>");
    EXPECT_EQ(relay.commands.at(2), "RCPT TO:<player@example.com>");
    EXPECT_NE(relay.data.find("Subject: Reset"), std::string::npos);
    // A line holding only a dot ends an SMTP message, so a dot at the start of a line is doubled
    // on the way out.
    EXPECT_NE(relay.data.find("\n..starts with a dot\n"), std::string::npos) << relay.data;
}

TEST(Mailer, WithoutARelayWritesOneOwnerOnlyFilePerMail) {
    // The random name keeps files of other runs out of the count below. The directory is not made
    // here, so Mailer has to create it.
    auto dir =
        std::filesystem::temp_directory_path() / ("brimvale-outbox-" + crypto::toHex(crypto::randomBytes(6)));
    Mailer mailer({"", 25, "game@example.com", dir});
    ASSERT_TRUE(mailer.send("a@example.com", "One", "body one"));
    ASSERT_TRUE(mailer.send("b@example.com", "Two", "body two"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".eml");
        // Equality under the full mask means exactly 0600: a single bit for group or others would
        // fail.
        EXPECT_EQ(std::filesystem::status(entry).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    EXPECT_EQ(files, 2);
    std::filesystem::remove_all(dir);
}

TEST(Mailer, AnUnreachableRelayIsAFailureNotAnException) {
    boost::asio::io_context io;
    std::uint16_t port;
    {
        // Takes a free port and gives it up again at the end of the block, which leaves a number
        // where nothing listens.
        tcp::acceptor a(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
        port = a.local_endpoint().port();
    }
    Mailer mailer({"127.0.0.1", port, "game@example.com", {}});
    EXPECT_FALSE(mailer.send("a@example.com", "x", "y"));
}

}  // namespace
}  // namespace brimvale::server
