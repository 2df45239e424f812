/*
 * Builds the shot-power control under one ShotPower parent, whose animator fades the visible
 * children while ShotPowerScript on the knob handles the power. The cue has to be built
 * beforehand, because the script is given the stick and its pull-back point. The travel runs
 * between the rest and end heights of GameSceneLayout, which also size the track.
 */
#include "game/scenes/table/power_control_builder.h"

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_objects.h"
#include "game/table/ball_physics.h"
#include "game/table/shot_power_script.h"

namespace game::scenes {

using engine::GameObject;

PowerControlParts buildPowerControl(engine::Scene& s, const CueParts& cue) {
    // Power control: the knob (ShotPowerInd) slides from its rest height down to PosEnd.
    GameObject& power = make(s, "ShotPower", {0, 0, -2.0f});
    {
        auto& a = power.addComponent<engine::Animator>();
        // Faded rather than slid: the knob's touch box stays where the knob is drawn.
        engine::AnimationClip in("MakeVisible"), out("ShotPowerAnimation");
        // These strings must match the names of the child objects made below. PosEnd is left out
        // because it has no picture to fade.
        for (const char* part : {"ShotPowerTrack", "ShotPowerInd", "ShotColorIndicator"}) {
            in.track(part, engine::AnimProperty::Alpha).key(0, 0.0f).key(0.3f, 1.0f);
            out.track(part, engine::AnimProperty::Alpha).key(0, 1.0f).key(0.3f, 0.0f);
        }
        a.addClip(std::move(in));
        a.addClip(std::move(out));
    }
    // Centred between the two heights and 0.7 longer than the travel, so it reaches 0.35 past each
    // end. A rest height of 2 and an end of -2 would give centre 0 and height 4.7.
    GameObject& track =
        make(s, "ShotPowerTrack",
             {GameSceneLayout::powerX, (GameSceneLayout::powerRestY + GameSceneLayout::powerEndY) / 2, -2.0f},
             &power);
    sprite(track, "power_track", {0.62f, GameSceneLayout::powerRestY - GameSceneLayout::powerEndY + 0.7f},
           "controls");
    GameObject& knob =
        make(s, "ShotPowerInd", {GameSceneLayout::powerX, GameSceneLayout::powerRestY, -2.1f}, &power);
    sprite(knob, "power_handle", {0.82f, 0.34f}, "controls").sortingOrder = 2;
    // Much taller than the handle's picture (1.2 against 0.34), so a touch up to 0.43 above or
    // below it still grabs the knob.
    BallPhysics::addTouchBox(knob, {0.9f, 1.2f, 0.1f});
    GameObject& posEnd =
        make(s, "PosEnd", {GameSceneLayout::powerX, GameSceneLayout::powerEndY, -2.0f}, &power);
    GameObject& indicator =
        make(s, "ShotColorIndicator", {GameSceneLayout::powerX, GameSceneLayout::powerRestY + 0.9f, -2.1f},
             &power);
    sprite(indicator, "spin_ball", {0.42f, 0.42f}, "controls", {80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1});
    auto& powerScript = knob.addComponent<ShotPowerScript>();
    powerScript.shotColorIndicator = &indicator;
    powerScript.posEnd = &posEnd;
    // Here `cue` is the knob being dragged; the stick on the table goes into cueMain.
    powerScript.cue = &knob;
    powerScript.cueMain = &cue.cue;
    powerScript.cueMainMoveTo = &cue.cueMoveTo;
    powerScript.mainObject = &power;
    return {power, knob, posEnd, indicator};
}

}  // namespace game::scenes
