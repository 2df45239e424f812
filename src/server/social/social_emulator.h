// SocialEmulator: a small Graph-style social network for development and tests, served by
// brimvale-server under /graph when [social] emulator = true. It keeps test users in memory (id, name,
// access token, friends) and answers what the game and the backend ask of a social network:
//   GET  /graph/debug_token?input_token=…&access_token=<app id>|<app secret>   the backend's token check
//   GET  /graph/me?fields=…            id, name, first_name, picture.data.url
//   GET  /graph/me/invitable_friends   test users who are not friends yet
//   GET  /graph/<id>/friends           the user's friends
//   GET  /graph/<id>/picture           a generated PNG (no token needed, like a picture host)
//   POST /graph/me/feed                a shared link (form: link, message) → {"id"}
//   GET  /graph/dialog/oauth?redirect_uri=http://127.0.0.1:<port>/…   a login page for a browser
// and, for tests and developers, test-user management: POST /graph/test_users/login (form: name; gets or
// creates the user, answers id and access_token), GET /graph/test_users, POST /graph/test_users/friends
// (form: a, b), POST /graph/test_users/fault (form: name, query, answer = http_error | bad_json |
// reject_token | none). Graph errors answer {"error":{"message","type","code"}}.
// Thread-safe: handle() runs on any listener thread and never blocks.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/http/http_server.h"

namespace brimvale::server::social {

class SocialEmulator {
public:
    // `publicBase` is where the emulator is reached (http://host:port/graph): picture addresses use it.
    SocialEmulator(std::string appId, std::string appSecret, std::string publicBase);

    static bool handles(const std::string& path) { return path == "/graph" || path.rfind("/graph/", 0) == 0; }
    http::Response handle(const http::Request& request);

    // Shared links so far (for tests): "<user id> <link>".
    std::vector<std::string> shares() const;

private:
    struct User {
        std::string id;
        std::string name;
        std::string token;
        std::vector<std::string> friends;
        std::map<std::string, std::string> faults;  // query prefix ("me", "picture", ...) → answer kind
    };

    http::Response route(const http::Request& request, const std::string& path,
                         const std::map<std::string, std::string>& query);
    User* userByToken(const std::string& token);
    User* userById(const std::string& id);
    User& userNamed(const std::string& name);
    std::string pictureUrl(const User& user) const;
    std::string loginPage(const std::string& redirect) const;

    const std::string appId_;
    const std::string appSecret_;
    const std::string publicBase_;
    mutable std::mutex mutex_;
    std::map<std::string, User> users_;  // by id
    std::vector<std::string> shares_;
    std::vector<std::string> appRequests_;  // "<sender> <recipients>", in the order sent
    int nextId_ = 1;
};

}  // namespace brimvale::server::social
