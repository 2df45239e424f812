// The login component's social side against the fake social network: the SDK start, the login with
// read permissions, the profile path that leads to the backend's social login, the SDK's hide
// callback, the second press of the social control, and the invitable friends.
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "game/online/facebook_manager.h"
#include "online_fixture.h"

namespace game::testing {
namespace {

class SocialLogin : public OnlineFixture {
protected:
    // The fake looks answers up by the exact query text, so these keys must match the game's
    // queries to the letter, including the leading slash that one has and the other lacks.
    void SetUp() override {
        OnlineFixture::SetUp();
        social = &network;
        network.loginToken = {"token-ann", "fb-ann", {}};
        // The same token and id as in loginToken above, so that the backend accepts what the
        // network hands out.
        world->acceptSocialToken("token-ann", "fb-ann");
        network.answers["me?fields=first_name"] =
            answer(R"({"first_name":"Ann","id":"fb-ann"})", {{"first_name", "Ann"}});
        // No dictionary fields are given here: the picture's address is present only in the nested
        // raw text.
        network.answers["/me?fields=picture.width(200).height(200)"] =
            answer(R"({"picture":{"data":{"url":"http://127.0.0.1/ann.png"}}})");
    }
    static bp::SocialGraphResult answer(std::string raw, std::map<std::string, std::string> fields = {}) {
        bp::SocialGraphResult r;
        r.rawResult = std::move(raw);
        r.resultDictionary = std::move(fields);
        return r;
    }
    FacebookManager& logins() { return *find("FacebookManager")->getComponent<FacebookManager>(); }
    void pressSocial() { find("FbLoginButton")->getComponent<engine::Button>()->click(); }

    bp::FakeSocialNetwork network;
};

TEST_F(SocialLogin, TheSocialControlLogsInWithReadPermissionsAndReachesTheMenuAsTheSocialUser) {
    boot();
    pressSocial();
    ASSERT_TRUE(reachMenu());
    ASSERT_EQ(network.loginPermissions.size(), 1u);
    EXPECT_EQ(network.loginPermissions[0], (std::vector<std::string>{"public_profile", "email"}));
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.facebookIDMy, "fb-ann");
    EXPECT_EQ(gm.nameMy, "Ann");
    EXPECT_EQ(gm.avatarMyUrl, "http://127.0.0.1/ann.png");
    EXPECT_EQ(prefs->getString("LoggedType"), "Facebook");
    // Read from the backend's own record, which shows that the id was written there and not just
    // kept in the GameManager.
    EXPECT_EQ(stored(session().PlayFabId, "FacebookID"), "fb-ann");
    EXPECT_EQ(network.initCalls, 1);
    EXPECT_EQ(network.activateCalls, 1);
}

TEST_F(SocialLogin, ACancelledLoginLeavesTheLoginCanvas) {
    // Set before the press, since the fake answers the login with whatever loginResult holds.
    network.loginResult.cancelled = true;
    boot();
    pressSocial();
    frames(30);
    EXPECT_TRUE(shown("LoginCanvas"));
    EXPECT_FALSE(prefs->hasKey("LoggedType"));
    EXPECT_EQ(world->calls("LoginWithSocialToken"), 0);
}

TEST_F(SocialLogin, AFailedSdkStartMeansNoAutomaticLogin) {
    // The first run exists to create prefs. Saving matters because the next boot() builds a new
    // Prefs from the file, and the stored login type is what would ask for an automatic login.
    boot();
    prefs->setString("LoggedType", "Facebook");
    prefs->save();
    network.initSucceeds = false;
    GameManager::Instance().logged = false;
    boot();
    frames(60);
    EXPECT_EQ(world->calls("LoginWithSocialToken"), 0);
    EXPECT_TRUE(shown("SplashCanvas"));
    EXPECT_TRUE(network.queries.empty());
}

TEST_F(SocialLogin, APictureErrorStopsBeforeTheBackendLogin) {
    // With no scripted answer the picture query fails, while the login and the name query still
    // work.
    network.answers.erase("/me?fields=picture.width(200).height(200)");
    boot();
    pressSocial();
    frames(60);
    EXPECT_EQ(world->calls("LoginWithSocialToken"), 0);
    EXPECT_TRUE(shown("SplashCanvas"));
    // The social login itself went through; only the step to the backend is held back.
    EXPECT_TRUE(logins().LoggedIn);
}

TEST_F(SocialLogin, ThePressAfterTheLoginStartsARandomMatchInsteadOfLoggingInAgain) {
    boot();
    pressSocial();
    ASSERT_TRUE(reachMenu());
    // Starting from zero rooms ties the one counted below to the second press.
    ASSERT_EQ(realtimeService.roomCount(), 0u);
    logins().FBLogin();
    // No room at the table yet: the random join fails and the game opens one.
    EXPECT_TRUE(runUntil([&] { return realtimeService.roomCount() == 1; }));
    // Still the single entry from the first press, so no second login was asked for.
    EXPECT_EQ(network.loginPermissions.size(), 1u);
}

TEST_F(SocialLogin, TheSdkHidingTheGameStopsGameTimeAndShowingItRunsItAtTwice) {
    boot();
    ASSERT_TRUE(network.hideCallback);
    // The argument tells whether the game is visible: false stops time and true sets the scale to
    // 2.
    network.hideCallback(false);
    EXPECT_EQ(engine::Engine::get().time().timeScale, 0.0f);
    network.hideCallback(true);
    EXPECT_EQ(engine::Engine::get().time().timeScale, 2.0f);
}

TEST_F(SocialLogin, InvitableFriendsAreAddedInTheAnswersOrder) {
    struct Case {
        const char* raw;
        std::vector<std::string> added;
    };
    // The first row lists id 2 before id 1 to show that nothing is sorted, and its second friend
    // has no picture, which gives an empty address. An empty list, a "data" that is not a list and
    // text that is not JSON each add nobody.
    const Case cases[] = {
        {R"({"data":[{"id":"2","name":"Bea","picture":{"data":{"url":"http://p/2"}}},{"id":"1","name":"Al"}]})",
         {"Bea|2|http://p/2", "Al|1|"}},
        {R"({"data":[]})", {}},
        {R"({"data":"nope"})", {}},
        {R"(not json)", {}},
    };
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        network.answers["/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)"] =
            answer(c.raw);
        std::vector<std::string> added;
        // Installed anew each round because it captures that round's list by reference.
        logins().AddFacebookFriend = [&](const std::string& name, const std::string& id,
                                         const std::string& url) {
            added.push_back(name + "|" + id + "|" + url);
        };
        logins().getFacebookInvitableFriends();
        // Gives the service pump a chance to deliver the answer before the list is compared.
        frames(2);
        EXPECT_EQ(added, c.added);
    }
}

}  // namespace
}  // namespace game::testing
