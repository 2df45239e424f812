// The game's pictures, drawn in code at start-up and registered by name in the SpriteRegistry, so no
// picture is fetched or shipped. Names (n is a number):
//   balls   "ball_<0..15>" sphere pictures (longitude along the width) for BallRenderer; "ball_icon_<1..15>"
//           flat pictures for panels; "ball_shadow"
//   table   "table_cloth_<0..9>" per table number, "table_frame" (rails, cushions' shade, pockets,
//           diamonds, the ball tray's channel); see table_art.h for where they lie
//   cue     "cue_<0..9>" by cue index (pivot at the tip, pointing +X)
//   UI      "white", "avatar_<0..11>", "avatar_none", "button_<green|blue|red|grey|yellow>", "panel",
//           "player_panel", "coin", "pocket_button", "pocket_marker", "spin_ball", "spin_marker",
//           "power_track", "power_fill", "power_handle", "clock_ring", "message_bubble", "ball_hand",
//           "placement_area", "win_message", "lose_message", "solids_message", "stripes_message",
//           "wrong_ball", "glow"
// Texts on pictures (ball numbers, banners) need the UI font; without it they are left off (logged).
#pragma once

#include <string>

#include "engine/render/sprite.h"

namespace game {

constexpr int kCueStyles = 10;
constexpr int kTableCloths = 10;
constexpr int kAvatars = 12;

// Draws every picture and adds it to `registry` (idempotent: a second call does nothing).
void registerGameArt(engine::SpriteRegistry& registry = engine::SpriteRegistry::global());

std::string ballSpriteName(int number);
std::string ballIconName(int number);
std::string cueSpriteName(int index);
std::string clothSpriteName(int tableNumber);
std::string avatarSpriteName(int index);

// A banner in the style of "win_message" with a title the game chooses (who won a frame played on a
// shared device), drawn on each call and registered nowhere.
engine::SpriteRef winnerBanner(const std::string& name, const std::string& title);

// Colour of ball n (1..15; 8 black; 0 the cue ball's white).
engine::Color ballColor(int number);

}  // namespace game
