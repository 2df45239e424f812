/*
 * Checks the quick chat on the table: which phrases are offered, what goes to the opponent, and
 * how long each bubble stays up. The room gets a recording link in place of a network, so an
 * outgoing phrase is read from its list, while an incoming one is handed straight to the room.
 * Bubble times are measured by running engine frames. Owned packs and the offline flag are read
 * from the shared GameManager, so they have to be set before or by open().
 */
#include "game/match/winner_controller_script.h"

#include "engine/ui/text.h"
#include "game/core/static_strings.h"
#include "game/match/match_room.h"
#include "game/match/table_fixture.h"

namespace game {
namespace {

struct SentLink : MatchRoom::Link {
    std::vector<std::pair<MatchEvent, MatchPayload>> sent;
    bool raiseEvent(std::uint8_t c, const MatchPayload& p) override {
        sent.emplace_back(static_cast<MatchEvent>(c), p);
        return true;
    }
    void sendOutgoingCommands() override {}
    void setBackgroundTimeout(float) override {}
};

struct TableChatTest : testing::TableFixture {
    SentLink link;
    void SetUp() override {
        TableFixture::SetUp();
        room.setLink(&link);
    }
    void TearDown() override {
        // The table goes first, while the room still has its link; only then is the pointer
        // cleared, since link is destroyed before the base fixture's room.
        TableFixture::TearDown();
        room.setLink(nullptr);
    }
    WinnerControllerScript& chat() { return *component<WinnerControllerScript>("ChatPanel"); }
    std::string bubbleText(const std::string& bubble) {
        for (auto* c : find(bubble)->children())
            if (auto* t = c->getComponent<engine::Text>()) return t->text;
        return {};
    }
};

TEST_F(TableChatTest, PhraseButtonsAreTheBasicPhrasesThenThoseOfOwnedPacks) {
    GameManager::Instance().ownedChats = "'0';'2'";
    open(false);
    const auto& p = chat().phrases();
    // 15 basic phrases, then 4 of pack 0 and 6 of pack 2, 25 in all. Pack 0 therefore starts at
    // index 15 and pack 2 at 19.
    ASSERT_EQ(p.size(), 15u + 4u + 6u);
    EXPECT_EQ(p.front(), "Good Luck");
    EXPECT_EQ(p[15], "Let's play again");
    EXPECT_EQ(p[19], ":)");
}

TEST_F(TableChatTest, APhraseIsSentShownAndHiddenSixSecondsAfterTheLastOne) {
    open(false);
    chat().SendMessageEvent("Nice shot");
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent.back().first, MatchEvent::ChatPhrase);
    EXPECT_EQ(std::get<std::string>(link.sent.back().second), "Nice shot");
    EXPECT_TRUE(find("MyMessageBubble")->activeSelf());
    seconds(4.0f);
    chat().SendMessageEvent("Oops");
    EXPECT_EQ(bubbleText("MyMessageBubble"), "Oops");
    // Now 8 s after the first phrase but only 4 s after the second. The 2.5 s below bring the
    // second to 6.5 s, past its limit.
    seconds(4.0f);
    EXPECT_TRUE(find("MyMessageBubble")->activeSelf()) << "the second phrase restarted the 6 s";
    seconds(2.5f);
    EXPECT_FALSE(find("MyMessageBubble")->activeSelf());
}

TEST_F(TableChatTest, TheOpponentsPhraseShowsInItsBubble) {
    open(false);
    room.deliver(MatchEvent::ChatPhrase, std::string("Well played"), 2);
    frames(1);
    EXPECT_TRUE(find("OppoMessageBubble")->activeSelf());
    EXPECT_EQ(bubbleText("OppoMessageBubble"), "Well played");
    seconds(6.5f);
    EXPECT_FALSE(find("OppoMessageBubble")->activeSelf());
}

TEST_F(TableChatTest, OfflineThePhraseIsNotSentAndTheChatButtonIsHidden) {
    open(true);
    chat().SendMessageEvent("Hello!");
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(find("ChatButton")->activeSelf());
}

}  // namespace
}  // namespace game
