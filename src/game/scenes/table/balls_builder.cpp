/*
 * Creates the three objects that the balls of a game come from: a shadow template, the cue ball
 * and an object-ball template. ballComponents gives both balls the same kinds of components, so
 * what it adds differs only in the picture. Both point to the one shadow template, which is why
 * that is built first.
 */
#include "game/scenes/table/balls_builder.h"

#include "engine/render/ball_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/art/game_art.h"
#include "game/art/table_art.h"
#include "game/scenes/scene_objects.h"
#include "game/table/ball_physics.h"
#include "game/table/dont_go_throught_things.h"
#include "game/table/fake_shadow_controller.h"
#include "game/table/lock_z_position.h"
#include "game/table/table_geometry.h"

namespace game::scenes {

using engine::GameObject;

namespace {

constexpr float kBallRadius = table_art::kBallRadius;
constexpr float kBallDepth = table_art::kBallDepth;

// The components every ball carries; the cue ball adds CueController on top.
void ballComponents(GameObject& b, int number, GameObject& shadowTemplate) {
    b.setLayer(8);
    auto& r = b.addComponent<engine::BallRenderer>();
    r.sprite = art(ballSpriteName(number));
    // Drawing and physics take the same radius, so a ball touches others where it is seen to.
    r.radius = kBallRadius;
    BallPhysics::addBallBody(b, kBallRadius);
    // These four sources come in this order on both balls; the cue ball's cue_strike is added
    // afterwards as its fifth.
    sound(b, "ball_click");
    sound(b, "pocket");
    sound(b, "cushion");
    sound(b, "tray_roll");
    b.addComponent<LockZPosition>();
    b.addComponent<DontGoThroughtThings>();
    auto& shadow = b.addComponent<FakeShadowController>();
    shadow.shadowTemplate = &shadowTemplate;
}

}  // namespace

BallParts buildBalls(engine::Scene& s) {
    GameObject& shadowTemplate = make(s, "ShadowTemplate", {0, 0, kBallDepth + 0.04f});
    sprite(shadowTemplate, "ball_shadow", {0.46f, 0.46f}, "table").sortingOrder = 2;
    shadowTemplate.setActive(false);

    // The cue ball and the template the fifteen object balls are copied from (at the rack's apex).
    GameObject& white = make(s, "WhiteBall", {-3.9f, TableGeometry::respotY, kBallDepth});
    white.setTag("WhiteBall");
    ballComponents(white, 0, shadowTemplate);
    sound(white, "cue_strike");
    GameObject& ballTemplate =
        make(s, "BallTemplate", {table_art::kFootSpotX, TableGeometry::respotY, kBallDepth});
    ballComponents(ballTemplate, 1, shadowTemplate);
    // Switched off because it serves only as the source of copies; the cue ball is played with
    // itself and stays active.
    ballTemplate.setActive(false);
    return {shadowTemplate, white, ballTemplate};
}

}  // namespace game::scenes
