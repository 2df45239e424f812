#include "server/social/social_emulator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "server/http/form_text.h"
#include "server/social/png_picture.h"
#include "server/tokens/crypto.h"

namespace brimvale::server::social {

using json = nlohmann::json;
namespace bhttp = boost::beast::http;

namespace {

http::Response graphError(unsigned status, const std::string& message, int code = 100) {
    json body = {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}};
    return http::makeResponse(status, body.dump());
}

// Only the machine itself may receive a token: a redirect elsewhere would hand it to another host.
bool isLoopbackRedirect(const std::string& url) {
    for (const char* prefix : {"http://127.0.0.1:", "http://localhost:", "http://[::1]:"})
        if (url.rfind(prefix, 0) == 0) return true;
    return false;
}

std::string firstNameOf(const std::string& name) {
    return name.substr(0, name.find(' '));
}

}  // namespace

SocialEmulator::SocialEmulator(std::string appId, std::string appSecret, std::string publicBase)
    : appId_(std::move(appId)), appSecret_(std::move(appSecret)), publicBase_(std::move(publicBase)) {}

std::vector<std::string> SocialEmulator::shares() const {
    std::lock_guard lock(mutex_);
    return shares_;
}

SocialEmulator::User* SocialEmulator::userByToken(const std::string& token) {
    if (token.empty()) return nullptr;
    for (auto& [id, u] : users_)
        if (crypto::constantTimeEqual(u.token, token)) return &u;
    return nullptr;
}

SocialEmulator::User* SocialEmulator::userById(const std::string& id) {
    auto it = users_.find(id);
    return it == users_.end() ? nullptr : &it->second;
}

SocialEmulator::User& SocialEmulator::userNamed(const std::string& name) {
    for (auto& [id, u] : users_)
        if (u.name == name) return u;
    User u;
    u.id = std::to_string(100000000000000 + nextId_++);
    u.name = name;
    u.token = "EMU" + crypto::base64UrlEncode(crypto::randomBytes(24));
    return users_[u.id] = std::move(u);
}

std::string SocialEmulator::pictureUrl(const User& user) const {
    return publicBase_ + "/" + user.id + "/picture";
}

http::Response SocialEmulator::handle(const http::Request& request) {
    const std::string target(request.target());
    const auto q = target.find('?');
    const std::string path = target.substr(0, q);
    const auto query = q == std::string::npos ? std::map<std::string, std::string>{}
                                              : http::parseForm(std::string_view(target).substr(q + 1));
    std::lock_guard lock(mutex_);
    return route(request, path.substr(std::string("/graph").size()), query);
}

http::Response SocialEmulator::route(const http::Request& request, const std::string& path,
                                     const std::map<std::string, std::string>& query) {
    const bool get = request.method() == bhttp::verb::get;
    const bool post = request.method() == bhttp::verb::post;
    auto arg = [&query](const char* name) {
        auto it = query.find(name);
        return it == query.end() ? std::string() : it->second;
    };
    const auto form = post ? http::parseForm(request.body()) : std::map<std::string, std::string>{};
    auto field = [&form](const char* name) {
        auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };

    // Test-user management and the login page.
    if (path == "/test_users" && get) {
        json data = json::array();
        for (const auto& [id, u] : users_) data.push_back({{"id", u.id}, {"name", u.name}});
        return http::makeResponse(200, json{{"data", data}}.dump());
    }
    if (path == "/test_users/login" && post) {
        const std::string name = field("name");
        if (name.empty() || name.size() > 100)
            return graphError(400, "A test user needs a name of 1-100 characters");
        User& u = userNamed(name);
        return http::makeResponse(200,
                                  json{{"id", u.id}, {"name", u.name}, {"access_token", u.token}}.dump());
    }
    if (path == "/test_users/friends" && post) {
        User* a = userById(field("a"));
        User* b = userById(field("b"));
        if (!a || !b || a == b) return graphError(400, "Unknown test users");
        if (std::find(a->friends.begin(), a->friends.end(), b->id) == a->friends.end())
            a->friends.push_back(b->id);
        if (std::find(b->friends.begin(), b->friends.end(), a->id) == b->friends.end())
            b->friends.push_back(a->id);
        return http::makeResponse(200, R"({"success":true})");
    }
    if (path == "/test_users/fault" && post) {
        User& u = userNamed(field("name"));
        const std::string answer = field("answer");
        if (answer == "none") {
            u.faults.erase(field("query"));
        } else {
            u.faults[field("query")] = answer;
        }
        return http::makeResponse(200, R"({"success":true})");
    }
    if (path == "/dialog/oauth" && get) {
        const std::string redirect = arg("redirect_uri");
        if (!isLoopbackRedirect(redirect)) return graphError(400, "redirect_uri must be a loopback address");
        const std::string chosen = arg("name");
        if (chosen.empty()) return http::makeResponse(200, loginPage(redirect), "text/html; charset=utf-8");
        User& u = userNamed(chosen.substr(0, 100));
        http::Response r = http::makeResponse(302, "", "text/plain");
        r.set(bhttp::field::location,
              redirect + "#access_token=" + http::urlEncode(u.token) + "&user_id=" + u.id);
        return r;
    }

    // The backend's token check, with the app's own credentials.
    if (path == "/debug_token" && get) {
        if (!crypto::constantTimeEqual(arg("access_token"), appId_ + "|" + appSecret_))
            return graphError(400, "Invalid app access token", 190);
        User* u = userByToken(arg("input_token"));
        const bool rejected = u && u->faults.count("debug_token") != 0;
        json data = {{"app_id", appId_}, {"is_valid", u != nullptr && !rejected}};
        if (u) data["user_id"] = u->id;
        return http::makeResponse(200, json{{"data", data}}.dump());
    }

    // Pictures are public addresses.
    if (get && path.size() > 9 && path.compare(path.size() - 8, 8, "/picture") == 0) {
        User* u = userById(path.substr(1, path.size() - 9));
        if (!u) return graphError(404, "Unknown user");
        const std::uint32_t h = static_cast<std::uint32_t>(std::hash<std::string>{}(u->id));
        return http::makeResponse(200, discPng(64, 60 + h % 160, 60 + (h >> 8) % 160, 60 + (h >> 16) % 160),
                                  "image/png");
    }

    // Everything else needs a user token.
    const std::string token =
        post ? field("access_token").empty() ? arg("access_token") : field("access_token")
             : arg("access_token");
    User* me = userByToken(token);
    if (!me) return graphError(400, "Invalid OAuth access token", 190);
    const std::string first =
        path.substr(1, path.find('/', 1) == std::string::npos ? std::string::npos : path.find('/', 1) - 1);
    const std::string rest = path.substr(1 + first.size());
    if (first != "me" && first != me->id)
        return graphError(403, "Only the token's own user can be read", 200);
    const std::string what = rest.empty()
                                 ? (arg("fields").find("picture") != std::string::npos ? "picture" : "me")
                                 : rest.substr(1);
    auto fault = me->faults.find(what);
    if (fault != me->faults.end()) {
        if (fault->second == "http_error") return graphError(500, "An unexpected error has occurred", 2);
        if (fault->second == "bad_json")
            return http::makeResponse(200, "{\"data\": [oops", "application/json");
    }

    auto entry = [this](const User& u) {
        return json{{"id", u.id}, {"name", u.name}, {"picture", {{"data", {{"url", pictureUrl(u)}}}}}};
    };
    if (rest.empty() && get) {
        json me_json = entry(*me);
        me_json["first_name"] = firstNameOf(me->name);
        return http::makeResponse(200, me_json.dump());
    }
    if (rest == "/friends" && get) {
        json data = json::array();
        for (const auto& id : me->friends)
            if (const User* f = userById(id)) data.push_back({{"id", f->id}, {"name", f->name}});
        return http::makeResponse(200, json{{"data", data}}.dump());
    }
    if (rest == "/invitable_friends" && get) {
        json data = json::array();
        for (const auto& [id, u] : users_)
            if (id != me->id && std::find(me->friends.begin(), me->friends.end(), id) == me->friends.end())
                data.push_back(entry(u));
        return http::makeResponse(200, json{{"data", data}}.dump());
    }
    if (rest == "/feed" && post) {
        const std::string link = field("link");
        if (link.empty()) return graphError(400, "A shared post needs a link");
        shares_.push_back(me->id + " " + link);
        return http::makeResponse(200, json{{"id", me->id + "_" + std::to_string(shares_.size())}}.dump());
    }
    if (rest == "/apprequests" && post) {
        const std::string to = field("to");
        if (to.empty()) return graphError(400, "A game invitation needs a recipient");
        appRequests_.push_back(me->id + " " + to);
        json recipients = json::array();
        for (std::size_t start = 0; start <= to.size();) {
            const std::size_t comma = std::min(to.find(',', start), to.size());
            recipients.push_back(to.substr(start, comma - start));
            start = comma + 1;
        }
        return http::makeResponse(
            200,
            json{{"request", me->id + "_" + std::to_string(appRequests_.size())}, {"to", recipients}}.dump());
    }
    return graphError(404, "Unknown path components: " + path, 2500);
}

std::string SocialEmulator::loginPage(const std::string& redirect) const {
    std::string list;
    for (const auto& [id, u] : users_)
        list += "<li><a href=\"?redirect_uri=" + http::urlEncode(redirect) +
                "&amp;name=" + http::urlEncode(u.name) + "\">" + http::htmlEscape(u.name) + "</a></li>";
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Log in</title></head><body>"
           "<h1>Log in to the social network emulator</h1><ul>" +
           list + "</ul><form method=\"get\"><input type=\"hidden\" name=\"redirect_uri\" value=\"" +
           http::htmlEscape(redirect) +
           "\"><label>New test user <input name=\"name\" maxlength=\"100\"></label> <button>Log "
           "in</button></form>"
           "</body></html>\n";
}

}  // namespace brimvale::server::social
