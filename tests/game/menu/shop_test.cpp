// The shop in the real menu, through the session manager against the fake backend (which keeps the
// server's rules: it takes the catalogue's price and keeps the owned lists): cue cards, chat-pack cards,
// the not-enough-coins dialog, and what a bought pack adds to the quick chat.
#include "../online/online_fixture.h"
#include "engine/ui/image.h"
#include "game/match/winner_controller_script.h"
#include "game/scenes/menu/shop_builder.h"

namespace game::testing {
namespace {

// Works on the real menu with the session manager and the fake backend. Tests compare three places
// that must agree in the end: the card's label, GameManager, and the data stored on the server. A
// press changes the first two at once; the server follows within the next frames.
struct ShopTest : OnlineFixture {
    // A guest in the menu with `coins` on the server (bought through a store receipt), the shop open.
    void openShopWith(int coins) {
        guestInMenu();
        // A new guest already owns 100 coins, so only the rest is bought: for 1100 the receipt
        // names "pool_1000_coins". The amount has to be one that the backend sells.
        if (coins > 100) {
            const std::string id = session().PlayFabId;
            session().redeemPurchaseReceipt(
                world->issueReceipt("r-" + id, "pool_" + std::to_string(coins - 100) + "_coins", id), {});
            frames(2);
        }
        // Guards the sums in the tests: all later balances are worked out from this start.
        ASSERT_EQ(GameManager::Instance().coinsCount, coins);
        press(find("Shop"));
        ASSERT_TRUE(shown("ShopCanvas"));
    }
    // The assertion on null leaves only this helper, so the test that called it goes on after the
    // failure is recorded.
    void press(engine::GameObject* o) {
        ASSERT_NE(o, nullptr);
        o->getComponent<engine::Button>()->click();
    }
    // The cards share the same child names, so the button is looked up below its own card and not
    // in the whole scene.
    engine::GameObject* cueButton(int i) { return find("CueCard" + std::to_string(i))->findChild("Buy"); }
    std::string cueLabel(int i) {
        return cueButton(i)->findChild("Label")->getComponent<engine::Text>()->text;
    }
    engine::GameObject* chatCard(int i) { return find("ChatCard" + std::to_string(i)); }
    std::string chatLabel(int i) {
        return chatCard(i)->findChild("Buy/Label")->getComponent<engine::Text>()->text;
    }
    void openTab(const std::string& name) {
        press(find(name + "Tab"));
        // Gives the tab's cards time to be in place before a test reads them.
        frames(2);
    }
    bool dialogShown() { return shown("NotEnoughCoinsDialog"); }
    int litIndicators(int card, const std::string& stat) {
        int lit = 0;
        for (int k = 0; k < scenes::kStatIndicators; ++k) {
            auto* dot = find("CueCard" + std::to_string(card))->findChild(stat + std::to_string(k));
            const engine::Color c = dot->getComponent<engine::Image>()->color;
            // A dot counts as lit only in exact opaque green; the comparison yields 1 or 0, so the
            // sum is the number of lit dots.
            lit += c.r == 0 && c.g == 1 && c.b == 0 && c.a == 1;
        }
        return lit;
    }
};

TEST_F(ShopTest, CueCardsShowTheirPriceTheirStatsAndWhichCueIsInUse) {
    openShopWith(100);
    EXPECT_EQ(cueLabel(0), "Using") << "cue 0 is every player's, and in use from the start";
    // The label that says "Using" is remembered globally, so that choosing another cue can turn
    // this one back to "Use".
    EXPECT_EQ(GameManager::Instance().usingCueText.get(), cueButton(0)->findChild("Label"));
    for (const scenes::CueCard& c : scenes::kCueCards) {
        SCOPED_TRACE("cue " + std::to_string(c.index));
        EXPECT_EQ(litIndicators(c.index, "Power"), c.power);
        EXPECT_EQ(litIndicators(c.index, "Aim"), c.aim);
        EXPECT_EQ(litIndicators(c.index, "Time"), c.time);
        // Cue 0 is left out because it is owned from the start and never on sale.
        if (c.index > 0) {
            EXPECT_EQ(cueLabel(c.index), "Buy");
        }
    }
    const std::pair<int, const char*> prices[] = {{1, "25"}, {3, "1 000"}, {9, "100 000"}};
    for (auto [card, text] : prices)
        EXPECT_EQ(
            find("CueCard" + std::to_string(card))->findChild("Price")->getComponent<engine::Text>()->text,
            text);
}

TEST_F(ShopTest, BuyingACueTakesItsPriceOnTheServerAndASecondPressPutsItInUse) {
    openShopWith(1100);
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    press(cueButton(3));
    EXPECT_EQ(cueLabel(3), "Use") << "the card turns at once";
    // 1100 less the price of 1000. This is the device's own count, changed before any frame has
    // run and so before the server has answered.
    EXPECT_EQ(gm.coinsCount, 100);
    frames(2);
    EXPECT_EQ(world->coins(id), 100) << "the server took the price";
    // Owned items are kept as quoted indices joined by semicolons; the new cue is added behind cue
    // 0.
    EXPECT_EQ(stored(id, "Cues"), "'0';'3'");
    EXPECT_EQ(gm.ownedCues, "'0';'3'");
    EXPECT_EQ(label("CoinsTextShop"), "100");
    EXPECT_EQ(gm.cueIndex, 0) << "a bought cue is not in use until it is chosen";
    EXPECT_EQ(cueLabel(0), "Using");

    press(cueButton(3));
    frames(2);
    EXPECT_EQ(cueLabel(3), "Using");
    EXPECT_EQ(cueLabel(0), "Use");
    EXPECT_EQ(gm.cueIndex, 3);
    // The stats of the chosen cue are copied from its card into GameManager, so they have to
    // change together with the index.
    EXPECT_EQ(gm.cuePower, scenes::kCueCards[3].power);
    EXPECT_EQ(gm.cueAim, scenes::kCueCards[3].aim);
    EXPECT_EQ(gm.cueTime, scenes::kCueCards[3].time);
    EXPECT_EQ(stored(id, "UsedCue"), "'3';'1';'3';'2'");
    EXPECT_EQ(world->coins(id), 100) << "choosing costs nothing";

    // The next visit of the menu reads the lists again: cue 3 is owned and in use.
    engine->scenes().loadNow("Menu");
    // The menu has been built anew, so these labels come from the stored lists and not from the
    // earlier presses.
    frames(2);
    press(find("Shop"));
    EXPECT_EQ(cueLabel(3), "Using");
    EXPECT_EQ(cueLabel(0), "Use");
}

TEST_F(ShopTest, TooFewCoinsShowTheDialogAndBuyNothing) {
    openShopWith(100);
    const std::string id = session().PlayFabId;
    press(cueButton(4));  // 2 500
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(cueLabel(4), "Buy");
    openTab("Chat packs");
    press(chatCard(1)->findChild("Buy"));  // 500
    frames(2);
    EXPECT_EQ(chatLabel(1), "Buy");
    // The refusal is decided on the device: with 100 coins against 2500 and 500, no purchase
    // request is sent at all.
    EXPECT_EQ(world->calls("BuyShopItem"), 0);
    EXPECT_EQ(world->coins(id), 100);
    EXPECT_EQ(GameManager::Instance().ownedChats, "");
}

TEST_F(ShopTest, ARefusalOfTheServerPutsTheCardBackOnSaleAndShowsTheDialog) {
    openShopWith(100);
    GameManager& gm = GameManager::Instance();
    // The count on this device is behind the server's (spent elsewhere): the server decides.
    gm.coinsCount = 5000;
    press(cueButton(5));  // 5 000
    // Before the answer the card already counts as bought and no dialog is up. The frames below
    // bring the refusal, which must undo all of it.
    EXPECT_EQ(cueLabel(5), "Use");
    EXPECT_FALSE(dialogShown());
    frames(3);
    EXPECT_EQ(cueLabel(5), "Buy");
    EXPECT_TRUE(dialogShown());
    // The cue added in advance has to be taken out of the owned list again, not just off the card.
    EXPECT_EQ(gm.ownedCues, "'0'");
    EXPECT_EQ(gm.coinsCount, 100) << "the server's balance";
    EXPECT_EQ(label("CoinsTextShop"), "100");
}

TEST_F(ShopTest, ChatCardsShowEveryPackWithItsPhrasesAndPrice) {
    openShopWith(100);
    openTab("Chat packs");
    const char* prices[] = {"100", "500", "1 000", "5 000", "10 000", "25 000", "50 000", "100 000"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("pack " + std::to_string(i));
        engine::GameObject* card = chatCard(i);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->activeInHierarchy());
        EXPECT_EQ(card->findChild("Name")->getComponent<engine::Text>()->text, StaticStrings::chatNames[i]);
        EXPECT_EQ(card->findChild("Price")->getComponent<engine::Text>()->text, prices[i]);
        EXPECT_EQ(chatLabel(i), "Buy") << "no pack is owned yet";
        const auto& phrases = StaticStrings::chatMessagesExtended[i];
        // Each card has six bubbles, but a pack may have fewer phrases. The spare ones must be
        // hidden, or they would show the template's text.
        for (int j = 0; j < 6; ++j) {
            engine::GameObject* bubble = card->findChild("Bubble" + std::to_string(j));
            EXPECT_EQ(bubble->activeSelf(), j < static_cast<int>(phrases.size())) << "bubble " << j;
            if (j < static_cast<int>(phrases.size())) {
                EXPECT_EQ(bubble->findChild("Text")->getComponent<engine::Text>()->text, phrases[j]);
            }
        }
    }
    // The cards are made from this object, which must not appear as a card of its own.
    EXPECT_FALSE(find("ChatCardTemplate")->activeSelf());
}

TEST_F(ShopTest, ABoughtChatPackIsOwnedOnceAndItsPhrasesReachTheQuickChat) {
    openShopWith(1100);
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    openTab("Chat packs");
    press(chatCard(2)->findChild("Buy"));  // 1 000
    frames(2);
    EXPECT_EQ(chatLabel(2), "Owned");
    // An owned pack has no further use for its button, unlike a cue, whose button then chooses it.
    // Disabling it prevents a second purchase.
    EXPECT_FALSE(chatCard(2)->findChild("Buy")->getComponent<engine::Button>()->interactable);
    // The list starts empty and each purchase adds a semicolon and the quoted index, which
    // explains the leading separator. The cue list has none, as it begins with '0'.
    EXPECT_EQ(gm.ownedChats, ";'2'");
    EXPECT_EQ(stored(id, "Chats"), ";'2'");
    EXPECT_EQ(world->coins(id), 100);
    for (int i : {0, 1, 3}) EXPECT_EQ(chatLabel(i), "Buy") << "pack " << i;
    // Exactly the price: pack 0 costs the last 100 coins.
    press(chatCard(0)->findChild("Buy"));
    frames(2);
    EXPECT_EQ(chatLabel(0), "Owned");
    // Price and balance are both 100, so equal coins are enough and the balance ends at exactly 0.
    EXPECT_EQ(world->coins(id), 0);
    EXPECT_EQ(gm.coinsCount, 0);
    EXPECT_EQ(stored(id, "Chats"), ";'2';'0'");

    // The quick chat of a match lays out the basic phrases, then those of every owned pack.
    auto& chatObject = engine->scene().createObject("QuickChat");
    auto& chat = chatObject.addComponent<WinnerControllerScript>();
    // Set before the first frame of the new component, so that it is in place when the phrases are
    // laid out.
    chat.isGameScene = true;
    frames(2);
    std::vector<std::string> expected(StaticStrings::chatMessages.begin(), StaticStrings::chatMessages.end());
    // Pack 2 was bought first, yet pack 0 comes first here: the phrases follow the pack numbers,
    // not the order of purchase.
    for (int pack : {0, 2})
        for (const auto& p : StaticStrings::chatMessagesExtended[pack]) expected.push_back(p);
    EXPECT_EQ(chat.phrases(), expected);
}

}  // namespace
}  // namespace game::testing
