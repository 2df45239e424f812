// The shop of "Menu": a screen of its own over the menu with three tabs — the cue cards (each a
// CueShopController), the chat-pack cards (made by AddChatBubbles from one template) and the coin packs
// (each a BuyItemControl) — its coin counter and the way back. The cue catalogue is this scene's data.
// Called by buildMenuScene on the main thread while the scene is built.
#pragma once

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace game {
class ShopSession;
}

namespace game::scenes {

struct CueCard {
    int index;
    int price;
    int power;
    int aim;
    int time;
};
// The shop's cues, one per cue picture. brimvale-server's [economy] cue_prices holds the same prices;
// cue 0 is every player's.
inline constexpr std::array<CueCard, 10> kCueCards{{
    {0, 0, 0, 0, 0},
    {1, 25, 1, 1, 1},
    {2, 500, 2, 1, 1},
    {3, 1000, 1, 3, 2},
    {4, 2500, 2, 2, 3},
    {5, 5000, 3, 3, 2},
    {6, 10000, 3, 4, 3},
    {7, 25000, 4, 3, 4},
    {8, 50000, 4, 4, 4},
    {9, 100000, 5, 5, 5},
}};
// Indicators per stat on a cue card: the highest stat lights them all.
inline constexpr int kStatIndicators = 5;

struct ShopParts {
    engine::GameObject& shopCanvas;
    engine::GameObject& coinsText;  // the shop's coin counter
    engine::GameObject& coinsTab;   // the coin tab's button; hidden when coins are not sold
    engine::Button& back;
};

ShopParts buildShop(engine::Scene& s, engine::GameObject& root, ShopSession* session);

}  // namespace game::scenes
