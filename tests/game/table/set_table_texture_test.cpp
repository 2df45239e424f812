// The table scene dresses its table in the cloth of the chosen table number: the offline table 0
// and every table of the menu's list have their own.
#include "game/table/set_table_texture.h"

#include <set>

#include "engine/render/sprite_renderer.h"
#include "game/art/game_art.h"
#include "game/core/table_choices.h"
#include "game/scenes/scene_objects.h"
#include "game/scenes/screens_fixture.h"

namespace game {
namespace {

struct TableClothTest : testing::ScreensFixture {};

TEST_F(TableClothTest, EveryTableOfTheListAndTheOfflineTablePlayOnTheirOwnCloth) {
    std::vector<int> tables{0};
    for (const auto& choice : kTableChoices) tables.push_back(choice.tableNumber);
    std::set<const engine::Sprite*> seen;
    for (int n : tables) {
        SCOPED_TRACE(n);
        GameManager::Instance().tableNumber = n;
        open("GameScene");
        auto* cloth = component<engine::SpriteRenderer>("Table");
        ASSERT_NE(cloth, nullptr);
        ASSERT_NE(cloth->sprite, nullptr);
        EXPECT_EQ(cloth->sprite, scenes::art(clothSpriteName(n)));
        seen.insert(cloth->sprite.get());
    }
    EXPECT_EQ(seen.size(), tables.size()) << "two tables share a cloth";
}

}  // namespace
}  // namespace game
