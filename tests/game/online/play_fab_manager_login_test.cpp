// The session manager's logins against the fake backend: guest, e-mail, registration, social token,
// password reset, the automatic login of a returning player, and their error paths.
#include <fstream>
#include <regex>
#include <sstream>

#include "game/online/facebook_manager.h"
#include "game/online/ui_text.h"
#include "online_fixture.h"

namespace game::testing {
namespace {

// Reads the raw file, so the password checks see what is really on disk and not just the keys that
// Prefs would report. A file that can't be opened gives an empty string.
std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using OnlineLogin = OnlineFixture;

TEST_F(OnlineLogin, FirstStartShowsTheLoginCanvasAndSendsNoRequest) {
    boot();
    // Enough frames for an automatic login to have started if the game wanted one. With no
    // remembered login type it must stay at the login canvas.
    frames(30);
    EXPECT_TRUE(shown("LoginCanvas"));
    EXPECT_FALSE(shown("SplashCanvas"));
    EXPECT_EQ(world->calls("LoginWithCustomID"), 0);
    EXPECT_TRUE(inScene("LoginSplash"));
}

TEST_F(OnlineLogin, GuestButtonCreatesAnAccountWithInitialDataAndHundredCoinsThenOpensTheMenu) {
    boot();
    clickGuest();
    ASSERT_TRUE(reachMenu());
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(stored(id, "Coins"), "100");
    EXPECT_EQ(stored(id, "Cues"), "'0'");
    EXPECT_EQ(stored(id, "Chats"), "");
    EXPECT_EQ(stored(id, "UsedCue"), "'0';'0';'0';'0'");
    EXPECT_EQ(stored(id, "LoggedType"), "Guest");
    EXPECT_EQ(stored(id, "PlayerName"), gm.nameMy);
    // The digits run from 0 to 8, so a generated name with a 9 in it would fail here.
    EXPECT_TRUE(std::regex_match(gm.nameMy, std::regex("Guest[0-8]{6}")));
    EXPECT_EQ(gm.coinsCount, 100);
    EXPECT_EQ(prefs->getString("LoggedType"), "Guest");
    EXPECT_EQ(prefs->getString("GuestPlayerName"), gm.nameMy);
    // The identifier has the usual UUID layout in lower-case hex. It is kept in the preferences
    // because a later start needs it to reach the same guest account.
    EXPECT_TRUE(std::regex_match(prefs->getString("unique_identifier"),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    // The menu shows the real record.
    EXPECT_EQ(label("PlayerName"), gm.nameMy);
    EXPECT_EQ(label("CoinsText"), "100");
    EXPECT_TRUE(session().isInLobby && session().isInMaster);
    // The session outlived the scene change and registered itself.
    EXPECT_EQ(GameManager::Instance().playfabManager.get(), &session());
}

TEST_F(OnlineLogin, ReturningGuestLogsInByItselfAfterARestartIntoTheSameAccount) {
    boot();
    clickGuest();
    ASSERT_TRUE(reachMenu());
    // Both values are copied, so they still describe the first run after the next boot() has
    // replaced its session.
    const std::string id = session().PlayFabId;
    const std::string name = GameManager::Instance().nameMy;

    boot();  // a new run of the game with the same preferences folder
    // A remembered login type leads to the splash canvas and a login without any click; the login
    // canvas must not show up in between.
    EXPECT_TRUE(shown("SplashCanvas"));
    EXPECT_FALSE(shown("LoginCanvas"));
    ASSERT_TRUE(reachMenu());
    EXPECT_EQ(session().PlayFabId, id);
    EXPECT_EQ(GameManager::Instance().nameMy, name);
    EXPECT_EQ(GameManager::Instance().coinsCount, 100);  // no second starting grant
    EXPECT_EQ(stored(id, "Coins"), "100");
}

TEST_F(OnlineLogin, DeletedPreferencesLoseTheGuestAccountAndTheNextGuestGetsANewOne) {
    boot();
    clickGuest();
    ASSERT_TRUE(reachMenu());
    const std::string first = session().PlayFabId;
    // Removes the guest identifier together with the remembered login type. So the next start asks
    // how to log in, and the guest button then makes up a new identity.
    prefs->deleteAll();
    boot();
    EXPECT_TRUE(shown("LoginCanvas"));
    clickGuest();
    ASSERT_TRUE(reachMenu());
    EXPECT_NE(session().PlayFabId, first);
    EXPECT_EQ(GameManager::Instance().coinsCount, 100);
}

TEST_F(OnlineLogin, RegistrationKeepsThePasswordOutOfThePreferencesAndLogsInByEmailAfterARestart) {
    boot();
    PlayFabManager& m = session();
    // The test creates the form's fields itself and hands them to the manager, which reads its
    // input from these members. No registration screen has to be opened.
    m.regiterEmail = field("RegEmail", "ann.lee@example.org");
    m.registerPassword = field("RegPassword", "secret-pw");
    m.registerNickname = field("RegNick", "Ann");
    m.registerInvalidInput = field("RegNote", "");
    m.RegisterNewAccountWithID();
    ASSERT_TRUE(reachMenu());
    const std::string id = session().PlayFabId;
    EXPECT_EQ(GameManager::Instance().nameMy, "Ann");
    // The server grants every new account its starting coins, a registered one too.
    EXPECT_EQ(GameManager::Instance().coinsCount, 100);
    EXPECT_EQ(stored(id, "Coins"), "100");
    EXPECT_EQ(stored(id, "PlayerName"), "Ann");
    EXPECT_EQ(stored(id, "LoggedType"), "EmailAccount");
    EXPECT_EQ(prefs->getString("email_account"), "ann.lee@example.org");
    EXPECT_EQ(prefs->getString("LoggedType"), "EmailAccount");
    EXPECT_FALSE(prefs->hasKey("password"));
    // The key check above would miss the password under another name, so the whole file is
    // searched for its text as well.
    EXPECT_EQ(fileText(prefsFile()).find("secret-pw"), std::string::npos);
    EXPECT_EQ(credentials.read("password").value_or(""), "secret-pw");

    boot();
    ASSERT_TRUE(reachMenu());
    EXPECT_EQ(session().PlayFabId, id);
    EXPECT_EQ(GameManager::Instance().nameMy, "Ann");
    // The one call comes from the restart. Registering already logs the player in, and the second
    // start then takes the address from the preferences and the password from the credential
    // store.
    EXPECT_EQ(world->calls("LoginWithEmailAddress"), 1);
}

TEST_F(OnlineLogin, APlainPasswordOfAnOlderInstallationIsUsedOnceAndMovedToTheProtectedStore) {
    Peer old(world, realtimeService);
    old.backend.registerUser(
        {"B71E4", "old@example.org", "hunter22", {}, false}, [](const bp::LoginResult&) {},
        [](const bp::BackendError&) {});
    // No game is running yet to drive this backend, so the request is polled by hand. The account
    // must exist before boot() tries to log in to it.
    old.backend.poll();
    {
        // The block closes this Prefs object before boot() opens the same file. The three keys are
        // what an older installation left behind, with the password in plain text.
        engine::Prefs p(prefsFile());
        p.setString("LoggedType", "EmailAccount");
        p.setString("email_account", "old@example.org");
        p.setString("password", "hunter22");
        p.save();
    }
    boot();
    ASSERT_TRUE(reachMenu());
    // One successful start must do both halves of the move: the password is gone from the file and
    // can be read from the credential store.
    EXPECT_FALSE(prefs->hasKey("password"));
    EXPECT_EQ(fileText(prefsFile()).find("hunter22"), std::string::npos);
    EXPECT_EQ(credentials.read("password").value_or(""), "hunter22");
}

TEST_F(OnlineLogin, WithoutAProtectedStoreOnlyTheSessionIsKeptAndTheNextStartLogsInWithIt) {
    // Has to be set before boot(), since the session is given its stores when the game starts.
    useCredentialStore = false;
    boot();
    PlayFabManager& m = session();
    m.regiterEmail = field("RegEmail", "bo@example.org");
    m.registerPassword = field("RegPassword", "abcdef");
    m.registerNickname = field("RegNick", "Bo");
    m.RegisterNewAccountWithID();
    ASSERT_TRUE(reachMenu());
    const std::string id = session().PlayFabId;
    EXPECT_EQ(fileText(prefsFile()).find("abcdef"), std::string::npos);
    // With nowhere to keep the password, the session ticket is what the next start can log in
    // with.
    EXPECT_FALSE(prefs->getString("session_ticket").empty());

    boot();
    EXPECT_TRUE(shown("SplashCanvas"));
    ASSERT_TRUE(reachMenu());
    EXPECT_EQ(session().PlayFabId, id);
    EXPECT_EQ(GameManager::Instance().nameMy, "Bo");
    // The count covers both runs: registration doesn't use this call, and the restart goes by the
    // ticket.
    EXPECT_EQ(world->calls("LoginWithEmailAddress"), 0);  // the password was never needed
}

TEST_F(OnlineLogin, AnEndedKeptSessionOpensTheLoginDialogWithTheRememberedAddress) {
    useCredentialStore = false;
    boot();
    PlayFabManager& m = session();
    m.regiterEmail = field("RegEmail", "bo@example.org");
    m.registerPassword = field("RegPassword", "abcdef");
    m.registerNickname = field("RegNick", "Bo");
    m.RegisterNewAccountWithID();
    ASSERT_TRUE(reachMenu());
    // Overwrites the working ticket with one the server doesn't know. It is saved because the next
    // boot() reads the file again.
    prefs->setString("session_ticket", "fake-ticket-nobody");  // a session the server has ended
    prefs->save();

    boot();
    frames(30);
    EXPECT_TRUE(inScene("LoginSplash"));
    EXPECT_EQ(world->calls("LoginWithEmailAddress"), 0);  // no login bound to fail
    // Only the password is missing, so the player lands directly in the e-mail login dialog with
    // the address already filled in.
    EXPECT_TRUE(shown("IdLoginDialog"));
    EXPECT_FALSE(shown("SplashCanvas"));
    EXPECT_EQ(textOf(session().loginEmail), "bo@example.org");
    // The refused ticket must be removed, or every later start would try it again.
    EXPECT_FALSE(prefs->hasKey("session_ticket"));
}

TEST_F(OnlineLogin, RegistrationRefusesBadInputBeforeAnyRequest) {
    struct Case {
        const char* email;
        const char* password;
        const char* nickname;
        bool sent;
    };
    // The limits show in pairs: a password of six characters is sent and one of five is not. A
    // capital letter in the address is refused both before and after the @, while a bracketed IP
    // address is accepted as a domain.
    const Case cases[] = {
        {"ann@example.org", "123456", "Ann", true}, {"ann@example.org", "12345", "Ann", false},
        {"ann@example.org", "123456", "", false},   {"Ann@example.org", "123456", "Ann", false},
        {"ann@[10.0.0.1]", "123456", "Ann", true},  {"ann@example.ORG", "123456", "Ann", false},
    };
    boot();
    // The backend's counter runs on through all cases, so the expected total does too. After the
    // six cases it stands at 1, 1, 1, 1, 2, 2.
    int expectedCalls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email + std::string(" / ") + c.password + " / " + c.nickname);
        PlayFabManager& m = session();
        m.regiterEmail = field("RegEmail", c.email);
        m.registerPassword = field("RegPassword", c.password);
        m.registerNickname = field("RegNick", c.nickname);
        m.registerInvalidInput = field("RegNote", "");
        m.registerCanvas = nullptr;
        m.RegisterNewAccountWithID();
        frames(1);
        if (c.sent) ++expectedCalls;
        EXPECT_EQ(world->calls("RegisterUser"), expectedCalls);
        // The note is visible exactly when the input was refused, so an accepted case must also
        // clear the note of a refused one before it.
        EXPECT_EQ(m.registerInvalidInput->activeSelf(), !c.sent);
        if (!c.sent) {
            EXPECT_EQ(m.registerInvalidInput->getComponent<engine::Text>()->text, "Invalid input specified");
        }
    }
}

TEST_F(OnlineLogin, RegisteringATakenAddressSaysSo) {
    // A separate player takes the address first. The form's own checks find nothing wrong with the
    // input, so this refusal can come only from the server's answer, a few frames later.
    Peer other(world, realtimeService);
    other.backend.registerUser(
        {"B71E4", "taken@example.org", "123456", {}, false}, [](const bp::LoginResult&) {},
        [](const bp::BackendError&) {});
    other.backend.poll();
    boot();
    PlayFabManager& m = session();
    m.regiterEmail = field("RegEmail", "taken@example.org");
    m.registerPassword = field("RegPassword", "123456");
    m.registerNickname = field("RegNick", "Cy");
    m.registerInvalidInput = field("RegNote", "");
    m.RegisterNewAccountWithID();
    frames(3);
    EXPECT_TRUE(m.registerInvalidInput->activeSelf());
    EXPECT_EQ(label("RegNote"), "Email already registered");
    EXPECT_TRUE(inScene("LoginSplash"));
}

TEST_F(OnlineLogin, WrongCredentialsShowTheNoteAndTheConnectionLostDialog) {
    boot();
    PlayFabManager& m = session();
    m.loginEmail = field("LoginEmail", "nobody@example.org");
    m.loginPassword = field("LoginPassword", "whatever1");
    m.loginInvalidEmailorPassword = field("LoginNote", "");
    // Hidden beforehand, so that finding it active afterwards proves the failed login showed it.
    m.loginInvalidEmailorPassword->setActive(false);
    m.LoginWithEmailAccount();
    frames(3);
    EXPECT_TRUE(m.loginInvalidEmailorPassword->activeSelf());
    EXPECT_TRUE(shown("ConnectionLostCanvas"));
    // A failed login must not be remembered, or the next start would try to log in by itself.
    EXPECT_FALSE(prefs->hasKey("LoggedType"));
}

TEST_F(OnlineLogin, AFailedGuestLoginShowsTheConnectionLostDialog) {
    // Armed before the game starts, so that it hits the guest login, the first call of that name.
    world->failNext("LoginWithCustomID", {"ConnectionFailed", "connection refused", 0});
    boot();
    clickGuest();
    frames(3);
    EXPECT_TRUE(shown("ConnectionLostCanvas"));
    EXPECT_TRUE(inScene("LoginSplash"));
}

TEST_F(OnlineLogin, NoNetworkAtStartShowsTheConnectionLostDialog) {
    network = false;
    boot();
    frames(1);
    EXPECT_TRUE(shown("ConnectionLostCanvas"));
}

TEST_F(OnlineLogin, PasswordResetReportsSentOrUnknownAddress) {
    Peer other(world, realtimeService);
    other.backend.registerUser(
        {"B71E4", "known@example.org", "123456", {}, false}, [](const bp::LoginResult&) {},
        [](const bp::BackendError&) {});
    other.backend.poll();
    boot();
    PlayFabManager& m = session();
    m.resetPasswordInformationText = field("ResetNote", "");
    m.resetPasswordEmail = field("ResetEmail", "known@example.org");
    m.resetPassword();
    frames(2);
    EXPECT_EQ(label("ResetNote"), "Email sent to your address. Check your inbox");
    // A new field object under another name: the second request must read the address from the
    // member as it is now. Its result replaces the text in the same note.
    m.resetPasswordEmail = field("ResetEmail2", "unknown@example.org");
    m.resetPassword();
    frames(2);
    EXPECT_EQ(label("ResetNote"), "Account with specified email doesn't exist");
}

TEST_F(OnlineLogin, SocialTokenLoginWritesTheSocialIdentityAndLaterKeepsTheStoredNickname) {
    // Tells the fake backend which social account the token belongs to. Token and user id are then
    // set by hand, in place of a real social login.
    world->acceptSocialToken("token-1", "fb-77");
    boot();
    GameManager& gm = GameManager::Instance();
    auto* fb = find("FacebookManager")->getComponent<FacebookManager>();
    fb->accessToken = "token-1";
    fb->userId = "fb-77";
    gm.nameMy = "Dora";
    gm.avatarMyUrl = "http://127.0.0.1/dora.png";
    session().LoginWithFacebook();
    ASSERT_TRUE(reachMenu());
    const std::string id = session().PlayFabId;
    EXPECT_EQ(stored(id, "LoggedType"), "Facebook");
    EXPECT_EQ(stored(id, "FacebookID"), "fb-77");
    EXPECT_EQ(stored(id, "PlayerName"), "Dora");
    EXPECT_EQ(stored(id, "PlayerAvatarUrl"), "http://127.0.0.1/dora.png");
    EXPECT_EQ(stored(id, "Coins"), "100");

    // Second login of the same social account: the stored nickname wins over the social first name.
    boot();
    fb = find("FacebookManager")->getComponent<FacebookManager>();
    // Only the token is given this time. The backend finds the account through it, which the equal
    // player id below confirms.
    fb->accessToken = "token-1";
    // A different first name from the social side, to show which one wins: the session must put
    // the stored "Dora" back over it.
    GameManager::Instance().nameMy = "Dorothea";
    session().LoginWithFacebook();
    ASSERT_TRUE(reachMenu());
    EXPECT_EQ(session().PlayFabId, id);
    EXPECT_EQ(GameManager::Instance().nameMy, "Dora");
    // Still 100, so logging in to an existing account brings no second starting grant.
    EXPECT_EQ(stored(id, "Coins"), "100");
}

}  // namespace
}  // namespace game::testing
