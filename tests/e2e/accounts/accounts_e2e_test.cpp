// Every login kind end to end: headless games built through the wiring against a real brimvale-server
// with its social-network emulator — new accounts, the automatic login after a restart with either
// credential store, the dialogs' error notes, the recovery mail and its reset link, switching the
// account, the social login with one backend account per social user, and bad social answers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "account_game.h"
#ifdef BRIMVALE_HAS_WINDOW
#include "e2e/window/x_server.h"
#endif
#include "e2e/backend/server_process.h"
#include "e2e/backend/shared_server_suite.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "game/online/ui_text.h"
#include "platform/social/social_network.h"

namespace brimvale::testing {
namespace {

namespace fs = std::filesystem;

// The whole file as text; a file that cannot be opened gives an empty string.
std::string fileText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string form(const std::map<std::string, std::string>& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        std::string value;
        // Unsigned, because std::isalnum is undefined for the negative values that UTF-8 bytes can
        // have as plain char.
        for (unsigned char c : v) {
            if (std::isalnum(c)) {
                value.push_back(static_cast<char>(c));
            } else {
                // Room for the percent sign, two hex digits and the terminating zero.
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                value += hex;
            }
        }
        out += (out.empty() ? "" : "&") + k + "=" + value;
    }
    return out;
}

// The tests share one server, so accounts, mails and faults from earlier tests are still there;
// each test therefore uses its own addresses and social users. The helpers either talk to the
// server directly, as another device would, or press the game's own buttons.
class AccountsE2e : public SharedServerSuite<AccountsE2e> {
protected:
    static void SetUpTestSuite() {
        // The emulator is switched on here because the social tests log in through the server's
        // /graph address.
        startSharedServer("brimvale-accounts-e2e-",
                          {{"BRIMVALE_LIMITS_RECOVERY_PER_HOUR_PER_ADDRESS", "1000"},
                           {"BRIMVALE_SOCIAL_EMULATOR", "true"}});
    }
    std::uint16_t port() const { return server_->port(); }
    static std::string uniqueEmail(const std::string& who) {
        static int n = 0;
        return who + std::to_string(++n) + "-" + std::to_string(::getpid()) + "@example.org";
    }
    // An account made through the API, as another device would have made it.
    void registerThroughApi(const std::string& email, const std::string& password) {
        HttpClient http(port());
        auto r =
            http.call("RegisterUser",
                      {{"email", email}, {"password", password}, {"requireBothUsernameAndEmail", false}});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(r.status, 200u) << r.body;
    }
    // Reads a player's stored data from outside the game. It logs in as a separate reader account,
    // created on first use, so the game's own session is not involved. Each entry of the result
    // holds its text under "value".
    nlohmann::json record(const std::string& playerId) {
        HttpClient http(port());
        auto login =
            http.call("LoginWithCustomID", {{"customId", "reader-" + playerId}, {"createAccount", true}});
        std::string ticket = login.json()["data"]["sessionTicket"];
        return http.call("GetUserData", {{"playerId", playerId}}, ticket).json()["data"]["data"];
    }
    // Makes the emulator give `answer` to `query` for this social user. It has to be called before
    // the game logs in as that user.
    void socialFault(const std::string& user, const std::string& query, const std::string& answer) {
        HttpClient http(port());
        auto r = http.request(boost::beast::http::verb::post, "/graph/test_users/fault",
                              form({{"name", user}, {"query", query}, {"answer", answer}}), {},
                              "application/x-www-form-urlencoded");
        ASSERT_EQ(r.status, 200u) << r.body;
    }
    // Fills in and sends the registration dialog, starting from the login canvas. It runs no
    // frames, so the result is not there on return and the caller has to wait for the menu or a
    // note. click() silently ignores a missing or hidden button, so a wrong starting screen shows
    // up only in that later wait.
    static void registerInGame(AccountGame& game, const std::string& email, const std::string& password,
                               const std::string& nickname) {
        game.click("EmailLoginButton");
        game.click("ShowRegisterButton");
        game.type("RegisterEmail", email);
        game.type("RegisterPassword", password);
        game.type("RegisterNickname", nickname);
        game.click("RegisterButton");
    }
    // Like registerInGame(), this only sends the form; the caller waits for the answer.
    static void logInInGame(AccountGame& game, const std::string& email, const std::string& password) {
        game.click("EmailLoginButton");
        game.type("LoginEmail", email);
        game.type("LoginPassword", password);
        game.click("LoginButton");
    }
};

// With the protected store the password is kept there; without one only the backend session is kept,
// in the preferences file that only its user can read. Either way the next start logs in by itself.
class EmailAccountRestart : public AccountsE2e, public ::testing::WithParamInterface<bool> {};

// Registers in a first run, checks what was kept on disk and in the store, then boots again on the
// same profile and expects the same account with nothing typed. The parameter chooses whether the
// game gets a protected store.
TEST_P(EmailAccountRestart, ANewEmailAccountComesBackWithoutTypingAfterARestart) {
    // Declared before the game, which keeps a bare pointer to it through both runs and is
    // destroyed first.
    game::MemoryCredentialStore protectedStore;
    AccountGame game(port(), dir_, {}, GetParam() ? &protectedStore : nullptr);
    ASSERT_TRUE(game.boot());
    game.runFor(0.2);
    EXPECT_TRUE(game.shown("LoginCanvas"));
    const std::string email = uniqueEmail("reg");
    registerInGame(game, email, "s3cret-pw", "Rosa");
    ASSERT_TRUE(game.reachMenu());
    const std::string id = game.session().PlayFabId;
    EXPECT_EQ(game.label("PlayerName"), "Rosa");
    // The server grants every new account its starting coins, a registered one too.
    EXPECT_EQ(game::GameManager::Instance().coinsCount, 100);
    const std::string prefsText = fileText(dir_ / "prefs.txt");
    // Holds for both variants: the password must not reach the preferences file, whether or not
    // there is a protected store.
    EXPECT_EQ(prefsText.find("s3cret-pw"), std::string::npos);
    // Masks out the owner's bits, so this asks only that group and others have no access.
    EXPECT_EQ((fs::status(dir_ / "prefs.txt").permissions() & (fs::perms::group_all | fs::perms::others_all)),
              fs::perms::none);
    // value_or makes a missing password an empty string, so one line checks both variants: kept
    // when the store is in use, untouched when it was not handed over.
    EXPECT_EQ(protectedStore.read("password").value_or(""), GetParam() ? "s3cret-pw" : "");

    ASSERT_TRUE(game.boot());  // the game starts again on the same profile
    // boot() has run a single frame, so this is what the player sees while the automatic login is
    // still under way.
    EXPECT_TRUE(game.shown("SplashCanvas"));
    EXPECT_FALSE(game.shown("LoginCanvas"));
    ASSERT_TRUE(game.reachMenu());
    // The same id shows that the old account came back, not a new one with the same name.
    EXPECT_EQ(game.session().PlayFabId, id);
    EXPECT_EQ(game::GameManager::Instance().nameMy, "Rosa");
}
// Bool() yields false and true, which the lambda names "SessionOnly" and "ProtectedStore" in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Stores, EmailAccountRestart, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ProtectedStore" : "SessionOnly"; });

TEST_F(AccountsE2e, AWrongPasswordShowsTheNoteAndTheConnectionLostDialog) {
    const std::string email = uniqueEmail("wrong");
    // Registered through the API, so the game's profile holds no login for this address and the
    // start scene waits for one.
    registerThroughApi(email, "right-pw");
    AccountGame game(port(), dir_);
    ASSERT_TRUE(game.boot());
    logInInGame(game, email, "wrong-pw");
    ASSERT_TRUE(game.runUntil([&] { return game.shown("LoginInvalidEmailorPassword"); }));
    EXPECT_EQ(game.label("LoginInvalidEmailorPassword"), "Wrong e-mail or password");
    EXPECT_TRUE(game.shown("ConnectionLostCanvas"));
    EXPECT_TRUE(game.shown("IdLoginDialog"));
    EXPECT_TRUE(game.inScene("LoginSplash"));
    // An empty id means that no account was logged in.
    EXPECT_TRUE(game.session().PlayFabId.empty());
}

TEST_F(AccountsE2e, RegistrationNotesSayWhatWasWrong) {
    const std::string taken = uniqueEmail("taken");
    registerThroughApi(taken, "abcdef");
    struct Case {
        std::string email, password, nickname, note;
    };
    // Each row spoils one thing in a registration that would otherwise do: an address already
    // taken, a password of five characters where the six of "abcdef" were accepted above, a
    // capital letter in the address, and an empty nickname.
    const Case cases[] = {
        {taken, "abcdef", "Tom", "Email already registered"},
        {uniqueEmail("short"), "abcde", "Tom", "Invalid input specified"},
        {"Capital@example.org", "abcdef", "Tom", "Invalid input specified"},
        {uniqueEmail("nonick"), "abcdef", "", "Invalid input specified"},
    };
    AccountGame game(port(), dir_);
    ASSERT_TRUE(game.boot());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email + " / " + c.password + " / " + c.nickname);
        // Closes the dialog left open by the case before, so that registerInGame() starts from the
        // login canvas. In the first round there is none to close, and click() ignores a button
        // that is not shown.
        game.click("CloseButton", "IdRegisterDialog");
        registerInGame(game, c.email, c.password, c.nickname);
        ASSERT_TRUE(game.runUntil([&] { return game.shown("RegisterInvalidInput"); }));
        EXPECT_EQ(game.label("RegisterInvalidInput"), c.note);
        EXPECT_TRUE(game.inScene("LoginSplash"));
    }
}

// Goes through the whole recovery: an unknown address gets an error note, a known one gets a mail,
// the link in the mail sets a new password, and the game logs in with it.
TEST_F(AccountsE2e, TheRecoveryMailsLinkResetsThePasswordAndTheNewOneLogsIn) {
    const std::string email = uniqueEmail("forgot");
    registerThroughApi(email, "old-password");
    AccountGame game(port(), dir_);
    ASSERT_TRUE(game.boot());
    game.click("EmailLoginButton");
    game.click("ForgotPasswordButton");
    ASSERT_TRUE(game.shown("ForgetPasswordDialog"));
    game.type("ResetPasswordEmail", uniqueEmail("nobody"));
    game.click("SendButton");
    ASSERT_TRUE(game.runUntil([&] { return game.shown("ResetPasswordInformationText"); }));
    EXPECT_EQ(game.label("ResetPasswordInformationText"), "Account with specified email doesn't exist");

    game.type("ResetPasswordEmail", email);
    game.click("SendButton");
    // Waits for the text and not for visibility, because the note is already on screen from the
    // unknown address.
    ASSERT_TRUE(game.runUntil([&] {
        return game.label("ResetPasswordInformationText") == "Email sent to your address. Check your inbox";
    }));

    // The mail is in the server's outbox; its link opens the reset form, which posts the new password.
    std::string token;
    // The outbox is shared by the suite's tests, so a mail counts only if it names this test's
    // address and contains a reset link.
    for (const auto& f : fs::directory_iterator(server_->dataDir() / "outbox")) {
        const std::string mail = fileText(f.path());
        const std::string marker = "ResetPassword?token=";
        const auto at = mail.find(marker);
        if (mail.find(email) == std::string::npos || at == std::string::npos) continue;
        const auto begin = at + marker.size();
        // Takes letters, digits, '-' and '_' and stops at the first other character, so
        // "token=aB3-x_9" followed by a quote or a line break gives "aB3-x_9". Such a token can go
        // into the URL below without escaping.
        auto end = begin;
        while (end < mail.size() &&
               (std::isalnum(static_cast<unsigned char>(mail[end])) || mail[end] == '-' || mail[end] == '_'))
            ++end;
        token = mail.substr(begin, end - begin);
    }
    ASSERT_FALSE(token.empty());
    HttpClient http(port());
    // Opening the form must not use up the token: the same one is posted next and has to be
    // accepted.
    EXPECT_EQ(http.request(boost::beast::http::verb::get, "/v1/ResetPassword?token=" + token).status, 200u);
    auto reset = http.request(boost::beast::http::verb::post, "/v1/ResetPassword",
                              form({{"token", token}, {"password", "new-password"}}), {},
                              "application/x-www-form-urlencoded");
    ASSERT_EQ(reset.status, 200u) << reset.body;

    game.click("CloseButton", "ForgetPasswordDialog");
    ASSERT_TRUE(game.shown("LoginCanvas"));
    logInInGame(game, email, "new-password");
    EXPECT_TRUE(game.reachMenu());
}

// Switches from a registered account to a guest and checks that nothing of the first login is left
// for the next start.
TEST_F(AccountsE2e, SwitchingTheAccountShowsTheLoginCanvasAndForgetsTheOldLogin) {
    game::MemoryCredentialStore protectedStore;
    AccountGame game(port(), dir_, {}, &protectedStore);
    ASSERT_TRUE(game.boot());
    const std::string email = uniqueEmail("first");
    registerInGame(game, email, "first-pw", "First");
    ASSERT_TRUE(game.reachMenu());
    const std::string first = game.session().PlayFabId;

    // What the menu's switch-user does.
    game.client->services().realtime()->disconnect();
    // Calls the session directly; the menu's own button is covered by the test that clicks
    // SwitchUser.
    game.session().deleteStoredLogin();
    game.session().switchUser();
    ASSERT_TRUE(game.runUntil([&] { return game.inScene("LoginSplash") && game.shown("LoginCanvas"); }));
    EXPECT_FALSE(protectedStore.read("password").has_value());
    // Passes when there is no preferences file at all, or when there is one that no longer
    // mentions the old address.
    EXPECT_FALSE(fs::exists(dir_ / "prefs.txt") &&
                 fileText(dir_ / "prefs.txt").find(email) != std::string::npos);

    game.click("GuestButton");
    ASSERT_TRUE(game.reachMenu());
    const std::string second = game.session().PlayFabId;
    // A different id together with the starting 100 coins shows that the guest is a new account.
    EXPECT_NE(second, first);
    EXPECT_EQ(game::GameManager::Instance().coinsCount, 100);

    ASSERT_TRUE(game.boot());  // and the new account is the one that comes back
    ASSERT_TRUE(game.reachMenu());
    EXPECT_EQ(game.session().PlayFabId, second);
}

TEST_F(AccountsE2e, ANicknameChangedInTheMenuIsStoredOnTheServerAndComesBackAfterARestart) {
    AccountGame game(port(), dir_);
    ASSERT_TRUE(game.boot());
    game.click("GuestButton");
    ASSERT_TRUE(game.reachMenu());
    const std::string id = game.session().PlayFabId;
    const std::string guestName = game.label("PlayerName");
    // rfind with position 0 can match only at the very start, so this is a prefix test, for names
    // such as "Guest123".
    ASSERT_EQ(guestName.rfind("Guest", 0), 0u) << guestName;

    game.click("ChangeNameShow");
    // An empty name is refused on the spot: the note appears and the dialog stays open, with no
    // frame run in between.
    game.type("InputNewName", "");
    game.click("ChangeNameButton");
    EXPECT_TRUE(game.shown("TooShortText"));
    EXPECT_TRUE(game.shown("ChangeNameDialog"));
    // The accented letter and the space check that UTF-8 text survives the way to the server and
    // back.
    game.type("InputNewName", "Zoë Q");
    game.click("ChangeNameButton");
    // The dialog closes at once, while the new name in the label is waited for over further
    // frames.
    EXPECT_FALSE(game.shown("ChangeNameDialog"));
    ASSERT_TRUE(game.runUntil([&] { return game.label("PlayerName") == "Zoë Q"; }));
    EXPECT_EQ(game::GameManager::Instance().nameMy, "Zoë Q");
    // Read through another account, so this is the server's copy and not the game's own.
    EXPECT_EQ(record(id)["PlayerName"]["value"], "Zoë Q");

    ASSERT_TRUE(game.boot());
    ASSERT_TRUE(game.reachMenu());
    EXPECT_EQ(game.session().PlayFabId, id);
    EXPECT_EQ(game.label("PlayerName"), "Zoë Q");
}

// Checks both ends of a switch: the game forgets its login, and the server stops accepting the old
// session.
TEST_F(AccountsE2e, SwitchAccountInTheMenuEndsTheServerSessionAndTheNextStartAsksForALogin) {
    AccountGame game(port(), dir_);  // no protected store: the session ticket is what is remembered
    ASSERT_TRUE(game.boot());
    registerInGame(game, uniqueEmail("switch"), "switch-pw", "Swen");
    ASSERT_TRUE(game.reachMenu());
    // Read from the file before the switch, so that the test can try the ticket itself afterwards.
    const std::string ticket = engine::Prefs(dir_ / "prefs.txt").getString("session_ticket");
    ASSERT_FALSE(ticket.empty());
    HttpClient http(port());
    // Shows that the ticket works now; otherwise a 401 later would not prove that the switch ended
    // the session.
    ASSERT_EQ(http.call("GetUserData", nlohmann::json::object(), ticket).status, 200u);

    game.click("SwitchUser");
    ASSERT_TRUE(game.runUntil([&] { return game.inScene("LoginSplash") && game.shown("LoginCanvas"); }));
    EXPECT_EQ(game::GameManager::Instance().coinsCount, 0);
    // Asked repeatedly, with frames run in between, because the server may learn of the switch
    // only after the login canvas is back.
    EXPECT_TRUE(game.runUntil([&] {
        return http.call("GetUserData", nlohmann::json::object(), ticket).status == 401u;
    })) << "the old session still works on the server";

    ASSERT_TRUE(game.boot());  // the next start logs in to nothing by itself
    // Gives an unwanted automatic login half a second to happen before checking that none did.
    game.runFor(0.5);
    EXPECT_TRUE(game.shown("LoginCanvas"));
    EXPECT_TRUE(game.inScene("LoginSplash"));
    EXPECT_TRUE(game.session().PlayFabId.empty());
}

// Follows one social user through a first login, a restart and a second device. The backend
// account must be the same each time, with the name and picture taken from the social network.
TEST_F(AccountsE2e, ASocialLoginMakesOneAccountPerSocialUserWithItsNameAndPicture) {
    // The process id keeps the user apart from other runs, and the game shows only the first word:
    // "Ann Social4321" becomes "Ann".
    const std::string user = "Ann Social" + std::to_string(::getpid());
    AccountGame game(port(), dir_ / "phone", user);
    ASSERT_TRUE(game.boot());
    game.click("FbLoginButton");
    ASSERT_TRUE(game.reachMenu());
    game::GameManager& gm = game::GameManager::Instance();
    const std::string id = game.session().PlayFabId;
    EXPECT_EQ(gm.nameMy, "Ann");
    EXPECT_EQ(game.label("PlayerName"), "Ann");
    EXPECT_EQ(gm.coinsCount, 100);
    ASSERT_FALSE(gm.facebookIDMy.empty());
    // More frames, so that the profile the game writes after the login can reach the server before
    // it is read there.
    game.runFor(0.3);
    auto data = record(id);
    EXPECT_EQ(data["LoggedType"]["value"], "Facebook");
    EXPECT_EQ(data["FacebookID"]["value"], gm.facebookIDMy);
    EXPECT_EQ(data["PlayerName"]["value"], "Ann");
    const std::string picture = data["PlayerAvatarUrl"]["value"];
    EXPECT_EQ(picture, gm.avatarMyUrl);
    // The picture's address serves a PNG.
    const std::string prefix = "http://127.0.0.1:" + std::to_string(port());
    // The picture must come from this test's server; cutting off the prefix leaves the path for
    // the request below.
    ASSERT_EQ(picture.rfind(prefix, 0), 0u) << picture;
    HttpClient http(port());
    auto png = http.request(boost::beast::http::verb::get, picture.substr(prefix.size()));
    EXPECT_EQ(png.status, 200u);
    // A PNG file starts with the byte 0x89 followed by the letters "PNG", hence the offset of 1.
    EXPECT_EQ(png.body.substr(1, 3), "PNG");
    // And it is the player's picture, shown in the menu.
    ASSERT_TRUE(gm.avatarMy);
    EXPECT_EQ(gm.avatarMy->texture->width, 64);
    EXPECT_TRUE(game.shown("PlayerAvatar"));

    ASSERT_TRUE(game.boot());  // the social login comes back by itself with the kept token
    EXPECT_TRUE(game.shown("SplashCanvas"));
    ASSERT_TRUE(game.reachMenu());
    EXPECT_EQ(game.session().PlayFabId, id);

    // Its own profile folder holds no token from the first device, so this login has to go through
    // the button.
    AccountGame tablet(port(), dir_ / "tablet", user);  // the same social user on another device
    // The engine and GameManager exist once per process, so the first game has to be gone before
    // the second one boots.
    game.client.reset();
    ASSERT_TRUE(tablet.boot());
    tablet.click("FbLoginButton");
    ASSERT_TRUE(tablet.reachMenu());
    // The account follows the social user and not the device.
    EXPECT_EQ(tablet.session().PlayFabId, id);
    EXPECT_EQ(game::GameManager::Instance().coinsCount, 100);  // no second starting grant
}

// A social network that answers badly leaves the player on the start screen with what the dialog
// says, never stuck in a crash or a wait that hides the login.
TEST_F(AccountsE2e, BadSocialAnswersEndOnTheStartScreen) {
    struct Case {
        std::string query, answer;
        bool connectionLostShown;  // the backend refused the token
    };
    // With the two picture faults no connection-lost dialog is expected and the splash canvas
    // stays; with the refused token the dialog must appear.
    const Case cases[] = {
        {"picture", "http_error", false},
        {"picture", "bad_json", false},
        {"debug_token", "reject_token", true},
    };
    // Numbers the social user and the profile folder, so that no fault or stored login carries
    // over from one case to the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query + " " + c.answer);
        const std::string user = "Bad Answer" + std::to_string(++n) + "-" + std::to_string(::getpid());
        socialFault(user, c.query, c.answer);
        AccountGame game(port(), dir_ / std::to_string(n), user);
        ASSERT_TRUE(game.boot());
        game.click("FbLoginButton");
        // A fixed time instead of a condition: the checks below are mostly about things that must
        // not happen, so there is no event to wait for.
        game.runFor(1.5);
        EXPECT_TRUE(game.inScene("LoginSplash"));
        EXPECT_TRUE(game.session().PlayFabId.empty());
        EXPECT_EQ(game.shown("ConnectionLostCanvas"), c.connectionLostShown);
        if (!c.connectionLostShown) {
            EXPECT_TRUE(game.shown("SplashCanvas"));
        }
    }
}

// Uses GameClient directly, because AccountGame has no way to set the address of the social
// network. The login must end with an error in the callback and not stay unanswered.
TEST_F(AccountsE2e, AnUnreachableSocialNetworkLeavesTheLoginCanvas) {
    // A port that was free a moment ago: nothing answers there.
    std::uint16_t closed = 0;
    {
        boost::asio::io_context io;
        // Port 0 lets the system pick a free port. The acceptor closes at the end of the block,
        // after its number has been noted.
        boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        closed = a.local_endpoint().port();
    }
    wiring::GameClientOptions options;
    options.services = wiring::ServiceKind::Network;
    options.serverUrl = "http://127.0.0.1:" + std::to_string(port());
    options.profileDir = dir_;
    options.social.graphBaseUrl = "http://127.0.0.1:" + std::to_string(closed) + "/graph";
    options.social.testUser = "Nobody";
    options.protectedStore = false;
    std::string error;
    auto client = wiring::GameClient::make(options, error);
    ASSERT_TRUE(client) << error;
    // Stays empty until the callback runs, which keeps "no answer yet" apart from an answer that
    // carries an error.
    std::optional<platform::SocialLoginResult> result;
    platform::SocialNetwork& social = *client->services().social();
    social.init([] {}, [](bool) {});
    // One frame polls the services, and init() is expected to have finished by then.
    client->engine().frames().runFrame(1.0f / 60.0f);
    ASSERT_TRUE(social.isInitialized());
    social.logInWithReadPermissions({"public_profile", "email"},
                                    [&](const platform::SocialLoginResult& r) { result = r; });
    // The callback arrives through the frame's service poll, so frames must run while waiting.
    // 2000 rounds with a sleep of at least 2 ms each allow four seconds or more before the test
    // gives up.
    for (int i = 0; i < 2000 && !result; ++i) {
        client->engine().frames().runFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->error.empty());
    EXPECT_FALSE(social.isLoggedIn());
}

#ifdef BRIMVALE_HAS_WINDOW
// Every state of the start scene drawn in the window, each picture written for a person to look at
// (to $BRIMVALE_SCREENSHOT_DIR when set) and each different from the one before.
TEST_F(AccountsE2e, EveryLoginDialogIsDrawnInTheWindow) {
    std::string reason;
    // A machine without a display skips the test, with the reason in the report, instead of
    // failing it.
    if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
    const char* wanted = std::getenv("BRIMVALE_SCREENSHOT_DIR");
    // An empty variable counts as unset, and the pictures then go into the test's own folder.
    const fs::path out = wanted && *wanted ? fs::path(wanted) : dir_ / "shots";
    fs::create_directories(out);
    const std::string taken = uniqueEmail("shown");
    registerThroughApi(taken, "abcdef");

    AccountGame game(port(), dir_, {}, nullptr, /*window=*/true);
    ASSERT_TRUE(game.boot());
    std::string previous;
    // Runs frames for 0.15 s so that the new state is drawn, saves the picture and compares its
    // bytes with the one before. An ASSERT in here leaves only the lambda, so the test goes on to
    // the next picture.
    auto shoot = [&](const std::string& name) {
        game.runFor(0.15);
        std::string error;
        ASSERT_TRUE(game.client->engine().frames().screenshot(out / name, error)) << error;
        const std::string picture = fileText(out / name);
        EXPECT_GT(picture.size(), 1000u) << name;
        // EXPECT_TRUE on the comparison, because EXPECT_NE would print both pictures' bytes when
        // it fails.
        EXPECT_TRUE(picture != previous) << name << " looks like the picture before it";
        previous = picture;
    };
    shoot("login_canvas.png");
    game.click("EmailLoginButton");
    game.type("LoginEmail", taken);
    game.type("LoginPassword", "wrong-pw");
    shoot("login_email_dialog.png");
    game.click("LoginButton");
    ASSERT_TRUE(game.runUntil([&] { return game.shown("LoginInvalidEmailorPassword"); }));
    shoot("login_wrong_password_connection_lost.png");
    // Hidden directly, without going through its buttons, so that the next picture shows the login
    // dialog and its note alone.
    game.find("ConnectionLostCanvas")->setActive(false);
    shoot("login_wrong_password.png");
    game.click("ShowRegisterButton");
    game.type("RegisterEmail", "Capital@example.org");
    game.type("RegisterPassword", "abcdef");
    game.type("RegisterNickname", "Rosa");
    game.click("RegisterButton");
    shoot("register_invalid_input.png");
    game.type("RegisterEmail", taken);
    game.click("RegisterButton");
    // Waits for the new text, because the note from the rejected address may still be showing.
    ASSERT_TRUE(
        game.runUntil([&] { return game.label("RegisterInvalidInput") == "Email already registered"; }));
    shoot("register_email_taken.png");
    // Back to the login canvas, where the next clicks expect to start.
    game.click("CloseButton", "IdRegisterDialog");
    game.click("EmailLoginButton");
    game.click("ForgotPasswordButton");
    game.type("ResetPasswordEmail", taken);
    game.click("SendButton");
    ASSERT_TRUE(game.runUntil([&] { return game.shown("ResetPasswordInformationText"); }));
    shoot("reset_password_sent.png");
    game.click("CloseButton", "ForgetPasswordDialog");
    game.click("GuestButton");
    // The splash canvas covers the time while the guest login runs, so the picture is taken as
    // soon as it appears and not after the menu has loaded.
    ASSERT_TRUE(game.runUntil([&] { return game.shown("SplashCanvas"); }));
    shoot("splash_canvas.png");
}
#endif

}  // namespace
}  // namespace brimvale::testing
