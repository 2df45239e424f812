/*
 * Builds the whole shop once as a tree of UI objects and leaves later changes to the components it
 * attaches. buildShop makes the canvas and its top bar, has one function build each page, then
 * wires the tabs so that one page shows at a time. The page functions fill in the components'
 * fields, mainly pointers to the texts, dots and buttons belonging to them. Click handlers hold
 * engine::Ref copies and test them before use, because they run after these functions have
 * returned.
 */
#include "game/scenes/menu/shop_builder.h"

#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/art/game_art.h"
#include "game/core/number_text.h"
#include "game/menu/add_chat_bubbles.h"
#include "game/menu/buy_item_control.h"
#include "game/menu/chat_shop_controller.h"
#include "game/menu/cue_shop_controller.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr engine::Color kGold{1, 0.86f, 0.3f, 1};
constexpr engine::Color kUnlit{0.25f, 0.3f, 0.3f, 1};

// The handler moves into the button and outlives the caller, so it must capture values or Refs,
// not locals by reference.
template <class Handler>
void onClick(engine::Button& button, Handler handler) {
    button.addListener(std::move(handler));
}

// A price with its coin, centred at `pos` in `parent`.
GameObject& priceLabel(engine::Scene& s, GameObject& parent, Vec2 pos, int price) {
    // With centred pivots the coin covers -83 to -57 around pos.x and the label's box -60 to 80,
    // so the pair as a whole is about centred. pos.y counts upwards from the parent's bottom edge.
    picture(ui(s, "Coin", parent, {0.5f, 0}, {pos.x - 70, pos.y}, {26, 26}), "coin");
    GameObject& label = ui(s, "Price", parent, {0.5f, 0}, {pos.x + 10, pos.y}, {140, 30});
    text(label, formatCoins(price), 24).color = kGold;
    return label;
}

// Copies the catalogue entry into the card's own controller, so the card does not refer to `c`
// afterwards. `session` is handed on unchecked and may be null.
void buildCueCard(engine::Scene& s, GameObject& page, const CueCard& c, Vec2 pos, ShopSession* session) {
    GameObject& card = ui(s, "CueCard" + std::to_string(c.index), page, {0.5f, 0.5f}, pos, {228, 250});
    picture(card, "panel");
    picture(ui(s, "Cue", card, {0.5f, 1}, {0, -30}, {200, 16}), cueSpriteName(c.index));
    auto& cue = card.addComponent<CueShopController>();
    cue.index = c.index;
    cue.additionalPower = c.power;
    cue.additionalAim = c.aim;
    cue.additionalTime = c.time;
    cue.price = c.price;
    cue.session = session;
    cue.blueSprite = art("button_blue");
    // `stats` and `rows` are read with the same index r, so their orders must match: row 1 is
    // labelled Aim and fills aimIndicators.
    const char* stats[] = {"Power", "Aim", "Time"};
    std::vector<engine::Ref<GameObject>>* rows[] = {&cue.forceIndicators, &cue.aimIndicators,
                                                    &cue.timeIndicators};
    for (int r = 0; r < 3; ++r) {
        // Rows lie 64, 92 and 120 below the card's top edge; the dots of a row stand at x 96, 120,
        // 144, 168 and 192, inside the 228 wide card.
        const float y = -64.0f - 28.0f * static_cast<float>(r);
        auto& label = text(ui(s, stats[r], card, {0, 1}, {16, y}, {70, 24}, {0, 0.5f}), stats[r], 18);
        label.alignment = engine::TextAnchor::MiddleLeft;
        for (int k = 0; k < kStatIndicators; ++k) {
            GameObject& dot = ui(s, std::string(stats[r]) + std::to_string(k), card, {0, 1},
                                 {96.0f + 24.0f * static_cast<float>(k), y}, {18, 18});
            picture(dot, "white").color = kUnlit;
            rows[r]->push_back(&dot);
        }
    }
    cue.priceText = &priceLabel(s, card, {0, 82}, c.price);
    engine::Button& buy =
        labelButton(s, "Buy", card, {0.5f, 0}, {0, 36}, {180, 54}, "button_green", "Buy", 26);
    cue.button = &buy.gameObject();
    // labelButton names its caption child "Label"; renaming it there would break this lookup.
    cue.buttonText = buy.gameObject().findChild("Label");
    onClick(buy, [ref = engine::Ref<CueShopController>(&cue)] {
        if (ref) ref->buyCue();
    });
}

GameObject& buildCuePage(engine::Scene& s, GameObject& canvas, ShopSession* session) {
    GameObject& page = ui(s, "CuesPage", canvas, {0.5f, 0.5f}, {0, -40}, {1240, 540});
    for (std::size_t i = 0; i < kCueCards.size(); ++i) {
        // Two rows of five: i = 0 gives (-480, 131), and i = 8 gives column 3 - 2 = 1 and row 0,
        // so (240, -131). The grid is full at ten cards: i = 10 would land on the card of i = 5.
        const float column = static_cast<float>(i % 5) - 2.0f;
        const float row = i < 5 ? 1.0f : 0.0f;
        buildCueCard(s, page, kCueCards[i], {column * 240.0f, row * 262.0f - 131.0f}, session);
    }
    return page;
}

GameObject& buildChatPage(engine::Scene& s, GameObject& canvas, ShopSession* session) {
    GameObject& page = ui(s, "ChatsPage", canvas, {0.5f, 0.5f}, {0, -40}, {1240, 540});
    GameObject& list = ui(s, "ChatList", page, {0.5f, 0.5f}, {0, 131}, {1240, 262});
    // The card template: filled per pack by its ChatShopController, copied by AddChatBubbles.
    GameObject& card = ui(s, "ChatCardTemplate", page, {0.5f, 0.5f}, {0, 0}, {290, 254});
    picture(card, "panel");
    auto& chat = card.addComponent<ChatShopController>();
    GameObject& name = ui(s, "Name", card, {0.5f, 1}, {0, -26}, {260, 32});
    text(name, "", 26).bold = true;
    chat.chatName = &name;
    for (int j = 0; j < 6; ++j) {
        // j fills two columns, left then right: j = 3 gives x 68 and y -66 - 34 = -100, the right
        // bubble of the second row.
        const float x = j % 2 == 0 ? -68.0f : 68.0f;
        const float y = -66.0f - 34.0f * static_cast<float>(j / 2);
        GameObject& bubble = ui(s, "Bubble" + std::to_string(j), card, {0.5f, 1}, {x, y}, {130, 28});
        picture(bubble, "message_bubble");
        text(ui(s, "Text", bubble, {0.5f, 0.5f}, {0, 0}, {124, 24}), "", 14).color = {0.1f, 0.1f, 0.1f, 1};
        chat.bubbles.push_back(&bubble);
    }
    chat.priceText = &priceLabel(s, card, {0, 80}, 0);
    engine::Button& buy =
        labelButton(s, "Buy", card, {0.5f, 0}, {0, 36}, {180, 50}, "button_green", "Buy", 26);
    chat.button = &buy.gameObject();
    chat.buttonText = buy.gameObject().findChild("Label");
    card.setActive(false);

    auto& packs = list.addComponent<AddChatBubbles>();
    packs.cardTemplate = &card;
    packs.parent = &list;
    packs.columns = 4;
    packs.spacing = {300, 262};
    packs.session = session;
    return page;
}

GameObject& buildCoinPage(engine::Scene& s, GameObject& canvas) {
    GameObject& page = ui(s, "CoinsPage", canvas, {0.5f, 0.5f}, {0, -40}, {1240, 540});
    const int coins[] = {1000, 5000, 10000, 50000, 100000};
    for (int i = 0; i < 5; ++i) {
        const float x = (static_cast<float>(i) - 2.0f) * 240.0f;
        GameObject& pack = ui(s, "CoinPack" + std::to_string(i + 1), page, {0.5f, 0.5f}, {x, 0}, {220, 300});
        picture(pack, "panel");
        picture(ui(s, "Coin", pack, {0.5f, 1}, {0, -80}, {80 + 8.0f * i, 80 + 8.0f * i}), "coin");
        auto& amount = text(ui(s, "Coins", pack, {0.5f, 1}, {0, -160}, {200, 40}), formatCoins(coins[i]), 32);
        amount.bold = true;
        amount.color = kGold;
        text(ui(s, "Note", pack, {0.5f, 1}, {0, -196}, {200, 26}), "coins", 20);
        engine::Button& buy =
            labelButton(s, "Buy", pack, {0.5f, 0}, {0, 46}, {180, 60}, "button_yellow", "Buy", 26);
        auto& item = buy.gameObject().addComponent<BuyItemControl>();
        // Packs are numbered from 1, so 1000 coins go with index 1 and 100000 with index 5.
        // Reordering `coins` changes which amount is shown for an index.
        item.index = i + 1;
        item.priceText = buy.gameObject().findChild("Label");
        onClick(buy, [ref = engine::Ref<BuyItemControl>(&item)] {
            if (ref) ref->buyItem();
        });
    }
    return page;
}

}  // namespace

ShopParts buildShop(engine::Scene& s, GameObject& root, ShopSession* session) {
    GameObject& canvas = ui(s, "ShopCanvas", root, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    // Made first so that it lies under the rest of the shop; it catches touches, which keeps them
    // from the menu underneath.
    fill(s, "Backdrop", canvas, {0.06f, 0.2f, 0.17f, 1}, true);
    auto& heading = text(ui(s, "Heading", canvas, {0.5f, 1}, {0, -44}, {400, 56}), "Shop", 44);
    heading.bold = true;
    heading.color = kGold;
    picture(ui(s, "Coin", canvas, {1, 1}, {-230, -44}, {34, 34}), "coin");
    GameObject& coins = ui(s, "CoinsTextShop", canvas, {1, 1}, {-206, -44}, {190, 34}, {0, 0.5f});
    auto& coinsText = text(coins, "0", 26);
    coinsText.alignment = engine::TextAnchor::MiddleLeft;
    coinsText.color = kGold;
    engine::Button& back =
        labelButton(s, "BackToMenu", canvas, {0, 1}, {100, -44}, {150, 60}, "button_grey", "Back", 28);

    // `pages`, `tabNames` and `tabs` share one index. The coin tab must stay at index 2, because
    // that entry is returned as coinsTab.
    GameObject* pages[] = {&buildCuePage(s, canvas, session), &buildChatPage(s, canvas, session),
                           &buildCoinPage(s, canvas)};
    const char* tabNames[] = {"Cues", "Chat packs", "Coins"};
    GameObject* tabs[3] = {};
    for (int t = 0; t < 3; ++t) {
        engine::Button& tab = labelButton(s, std::string(tabNames[t]) + "Tab", canvas, {0.5f, 1},
                                          {(static_cast<float>(t) - 1.0f) * 220.0f, -110}, {200, 54},
                                          t == 0 ? "button_blue" : "button_grey", tabNames[t], 26);
        tabs[t] = &tab.gameObject();
    }
    for (int t = 0; t < 3; ++t) {
        // A second loop is needed because each handler repaints all three tabs, so all three must
        // exist by now. The lists are copied into the handler since `pages` and `tabs` are locals.
        std::vector<engine::Ref<GameObject>> all(std::begin(pages), std::end(pages));
        std::vector<engine::Ref<GameObject>> buttons(std::begin(tabs), std::end(tabs));
        tabs[t]->getComponent<engine::Button>()->addListener([all, buttons, t] {
            for (int o = 0; o < 3; ++o) {
                if (all[o]) all[o]->setActive(o == t);
                if (buttons[o])
                    if (auto* img = buttons[o]->getComponent<engine::Image>())
                        img->sprite = art(o == t ? "button_blue" : "button_grey");
            }
        });
    }
    // Page 0 stays active to match tab 0, the one built blue above.
    pages[1]->setActive(false);
    pages[2]->setActive(false);
    return {canvas, coins, *tabs[2], back};
}

}  // namespace game::scenes
