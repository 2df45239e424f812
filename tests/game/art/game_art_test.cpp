#include "game/art/game_art.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite.h"
#include "game/art/ball_art.h"

using namespace engine;
using namespace game;

namespace {

constexpr float kPi = 3.14159265358979f;

// The texel the ball shader reads for a direction in the ball's frame.
Color texelFor(const Texture& t, float x, float y, float z) {
    float lon = std::atan2(z, x), lat = std::asin(y);
    int u = static_cast<int>((lon / (2 * kPi) + 0.5f) * t.width);
    int v = static_cast<int>((lat / kPi + 0.5f) * t.height);
    return t.getPixel(std::min(u, t.width - 1), std::min(v, t.height - 1));
}

bool near(Color a, Color b, float tol = 0.08f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

TEST(BallPictures, StripeIsWhiteAtThePolesAndColouredOnTheBand) {
    auto t = drawBallTexture(11);
    EXPECT_TRUE(near(texelFor(*t, 0, 0.999f, 0), ballColor(0)));
    EXPECT_TRUE(near(texelFor(*t, 0, -0.999f, 0), ballColor(0)));
    EXPECT_TRUE(near(texelFor(*t, 1, 0, 0), ballColor(11)));  // on the band, between the number discs
    EXPECT_TRUE(near(texelFor(*t, -1, 0, 0), ballColor(11)));
}

TEST(BallPictures, SolidIsItsColourEverywhereButTheNumberDiscs) {
    auto t = drawBallTexture(3);
    EXPECT_TRUE(near(texelFor(*t, 0, 0.999f, 0), ballColor(3)));
    EXPECT_TRUE(near(texelFor(*t, 1, 0, 0), ballColor(3)));
    // Near the edge of the disc facing the viewer at rest (-Z): white, no ink.
    float a = 0.33f;
    EXPECT_TRUE(near(texelFor(*t, std::sin(a), 0, -std::cos(a)), ballColor(0)));
    EXPECT_TRUE(near(texelFor(*t, -std::sin(a), 0, std::cos(a)), ballColor(0)));
}

TEST(BallPictures, CueBallCarriesSpotsOnItsAxesSoItsTurningShows) {
    auto t = drawBallTexture(0);
    Color spot = texelFor(*t, 0, 0, -1);
    EXPECT_GT(spot.r, 0.7f);
    EXPECT_LT(spot.g, 0.3f);
    float d = 1 / std::sqrt(3.0f);
    EXPECT_TRUE(near(texelFor(*t, d, d, d), ballColor(0)));
}

TEST(GameArt, EveryNamedPictureIsRegisteredAndTableClothsAreMadeOnFirstUse) {
    auto& reg = SpriteRegistry::global();
    registerGameArt(reg);
    for (int n = 0; n <= 15; ++n) EXPECT_TRUE(reg.get(ballSpriteName(n))) << n;
    for (int n = 1; n <= 15; ++n) EXPECT_TRUE(reg.get(ballIconName(n))) << n;
    for (int i = 0; i < kCueStyles; ++i) EXPECT_TRUE(reg.get(cueSpriteName(i))) << i;
    for (int i = 0; i < kAvatars; ++i) EXPECT_TRUE(reg.get(avatarSpriteName(i))) << i;
    for (const char* name :
         {"white", "avatar_none", "button_green", "panel", "coin", "pocket_button", "pocket_marker",
          "spin_ball", "spin_marker", "power_track", "power_fill", "power_handle", "clock_ring",
          "message_bubble", "ball_hand", "win_message", "lose_message", "ball_shadow", "table_frame"})
        EXPECT_TRUE(reg.get(name)) << name;
    auto cloth = reg.get(clothSpriteName(2));
    ASSERT_TRUE(cloth);
    EXPECT_EQ(reg.get(clothSpriteName(2)), cloth);  // drawn once
    // The table picture is opaque where the cloth is, so the table draws as one layer.
    const Texture& t = *cloth->texture;
    EXPECT_EQ(t.pixel(t.width / 2, t.height / 3)[3], 255);
    // Buttons and panels are sliced so they keep their corners at any size.
    EXPECT_TRUE(reg.get("button_blue")->border.any());
    // Cues turn about their tip.
    EXPECT_EQ(reg.get(cueSpriteName(0))->pivot.x, 1.0f);
}

}  // namespace
