/*
 * Drives the match table's HUD through simulated time and checks message spacing, turn clocks and
 * the waiting countdown. Each test opens a table, offline with open(true) or online with
 * open(false), advances it by seconds or frames, and then reads either the logged lines or the
 * live UI components. The log tells when something was shown; the components tell what is on
 * screen now. Opening a table already shows a message, so later timings count from that one.
 */
#include "game/match/game_controller_script.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/match/table_fixture.h"

namespace game {
namespace {

using HudTest = testing::TableFixture;

// Finds when a message was first shown. The closing quote is part of the search, so a longer text
// that merely begins the same does not match. The time is parsed after skipping the line's first
// two characters, and -1 means the message was never logged, which is why callers compare with 0.
double shownAt(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find("message \"" + text + "\"") != std::string::npos) return std::stod(l.substr(2));
    return -1;
}

TEST_F(HudTest, MessagesKeepSixSecondsApart) {
    open(true);
    auto* hud = component<GameControllerScript>("GameController");
    ASSERT_NE(hud, nullptr);
    const double first = shownAt(lines, "You are breaking, good luck");
    ASSERT_GE(first, 0.0);
    seconds(2.0f);
    // Asked for about 2 s in, the message must wait: it is still absent at 3 s and appears 6 s
    // after the first one, within the 7 s simulated by then.
    hud->showMessage("second");
    seconds(1.0f);
    EXPECT_LT(shownAt(lines, "second"), 0.0) << "shown too early";
    seconds(4.0f);
    EXPECT_NEAR(shownAt(lines, "second") - first, 6.0, 0.02);
    // Lets more than six seconds pass since "second" appeared, so the next message has no gap left
    // to wait for.
    seconds(7.0f);
    const double before = engine->time().time;
    hud->showMessage("third");
    frames(1);
    EXPECT_NEAR(shownAt(lines, "third"), before, 0.02) << "a message 7 s after the last shows at once";
    EXPECT_EQ(component<engine::Text>("BubbleText")->text, "third");
}

TEST_F(HudTest, MessagesAskedTogetherShowTogetherAndTheLastStays) {
    open(true);
    auto* hud = component<GameControllerScript>("GameController");
    hud->showMessage("a");
    hud->showMessage("b");
    // Long enough to outlast the six-second gap left by the opening message, which holds back both
    // requests.
    seconds(6.5f);
    EXPECT_NEAR(shownAt(lines, "a"), shownAt(lines, "b"), 1e-6);
    EXPECT_EQ(component<engine::Text>("BubbleText")->text, "b");
}

TEST_F(HudTest, OfflineClockEmptiesInSixtySecondsAndWarnsAtAQuarter) {
    open(true);
    // Were these 10 s counted offline, the ring would stand at 40/70, about 0.57, after 30 s and
    // miss the expected half.
    GameManager::Instance().cueTime = 10;  // counts online only
    auto* ring = component<engine::Image>("AvatarClock1");
    seconds(30.0f);
    EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.01f);
    EXPECT_TRUE(logged("clock warning").empty());
    // The total is now 45.2 s, just past the 45 s mark where a quarter of the 60 s remains.
    // Exactly one warning may have been logged.
    seconds(15.2f);
    ASSERT_EQ(logged("clock warning").size(), 1u);
    EXPECT_EQ(logged("clock warning")[0], "clock warning player=1");
    // At 60.2 s the first clock has run out and the next turn is 0.2 s old, so its ring has lost
    // only about 0.003, inside the tolerance.
    seconds(15.0f);
    EXPECT_EQ(logged("clock timeout").size(), 1u);
    EXPECT_NEAR(component<engine::Image>("AvatarClock2")->fillAmount(), 1.0f, 0.01f)
        << "the next turn refilled both";
}

TEST_F(HudTest, OfflineTimeOutShowsItsOwnMessageAndNoVerdictOnAShot) {
    open(true);
    // Player 1 lets the clock run out, then player 2 (who has the cue ball in hand) does the same.
    seconds(61.0f);
    // Player 2's clock starts at the first time-out, so 122 s in total covers both 60 s turns. The
    // 7 s that follow let the last turn message get past its six-second gap.
    seconds(61.0f);
    seconds(7.0f);
    ASSERT_EQ(logged("clock timeout"),
              (std::vector<std::string>{"clock timeout player=1", "clock timeout player=2"}));
    std::vector<double> timeouts;
    for (const auto& l : lines)
        if (l.find("clock timeout") != std::string::npos) timeouts.push_back(std::stod(l.substr(2)));
    std::vector<std::string> shown;
    for (const auto& l : logged("message")) shown.push_back(l.substr(std::string("message ").size()));
    EXPECT_EQ(shown, (std::vector<std::string>{"\"You are breaking, good luck\"", "\"You ran out of time\"",
                                               "\"Player 2 turn\"", "\"You ran out of time\"",
                                               "\"Player 1 turn\""}));
    // Each time-out message shows when its clock runs out, the next turn's message after it.
    std::vector<double> at;
    for (const auto& l : lines)
        if (l.find("message \"You ran out of time\"") != std::string::npos)
            at.push_back(std::stod(l.substr(2)));
    // Guards the indexing below and matches each message with the time-out of the same position.
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0], timeouts[0], 0.02);
    EXPECT_NEAR(at[1], timeouts[1], 0.02);
    EXPECT_GT(shownAt(lines, "Player 1 turn"), at[1]);
}

TEST_F(HudTest, OnlineOwnClockAddsTheCueTime) {
    open(false);
    GameManager::Instance().cueTime = 10;
    auto* ring = component<engine::Image>("AvatarClock1");
    seconds(35.0f);
    // The own clock runs 60 + 10 = 70 s online, so half is left after 35 s.
    EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.01f);
}

TEST_F(HudTest, WaitingCountdownDropsByOneEveryTwoSeconds) {
    open(true);
    // Gets the opening message's gap out of the way, so the waiting message shows at once and the
    // countdown timing starts from there.
    seconds(7.0f);
    GameManager::Instance().opponentActive = false;
    auto* hud = component<GameControllerScript>("GameController");
    hud->showMessage("Waiting for your opponent 45");
    frames(1);
    seconds(2.05f);
    EXPECT_EQ(component<engine::Text>("BubbleText")->text, "Waiting for your opponent 44");
    seconds(2.0f);
    EXPECT_EQ(component<engine::Text>("BubbleText")->text, "Waiting for your opponent 43");
    GameManager::Instance().opponentActive = true;
    // Four seconds would allow two more drops, to 41. The step already under way still completes,
    // giving 42, and then the countdown ends.
    seconds(4.0f);
    EXPECT_EQ(component<engine::Text>("BubbleText")->text, "Waiting for your opponent 42")
        << "stops once back";
}

}  // namespace
}  // namespace game
