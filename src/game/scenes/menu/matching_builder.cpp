/*
 * Builds the matching screen on its own canvas and hands the pieces to two components:
 * ControlAvatars on the reel object, which gets the frames, stakes, messages and session, and
 * SetMyData on the canvas, which gets the player's own avatar and name. Movement is prepared as
 * named clips on each animated object; nothing is played here. Start positions in the layout, the
 * clips and the reel's settings come from the same numbers and have to be changed together. The
 * canvas is returned inactive.
 */
#include "game/scenes/menu/matching_builder.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/art/game_art.h"
#include "game/menu/set_my_data.h"
#include "game/online/control_avatars.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::AnimProperty;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The frames' height is used both to place them and in their clips. The clips set the whole
// position, so a different value in one place would make a frame jump vertically when it starts to
// move.
constexpr float kFrameY = 60.0f;
constexpr float kStakeY = -200.0f;
// Shared by the player's avatar, the reel's viewport and its tile, so that one tile exactly fills
// the viewport.
constexpr float kAvatarSize = 170.0f;
// The stakes wait beyond the canvas's sides and slide in at the reveal.
constexpr float kStakeStartX = 760.0f;

// A clip moving the object's anchored position from `from` to `to` in `length` seconds.
engine::AnimationClip moveClip(const std::string& name, Vec2 from, Vec2 to, float length) {
    // The empty track path addresses the object that holds the animator; a child is addressed by
    // its name, as the bubble's clips do. With two keys, the position runs from the first value at
    // time 0 to the second at `length`.
    engine::AnimationClip c(name);
    c.track("", AnimProperty::AnchoredPosition).key(0, from).key(length, to);
    return c;
}

// Each call adds a new Animator, so pass all of an object's clips in a single call.
void addClips(GameObject& o, std::initializer_list<engine::AnimationClip> clips) {
    auto& a = o.addComponent<engine::Animator>();
    for (const auto& c : clips) a.addClip(c);
}

// A player's frame: panel, avatar (or the reel's viewport) and name.
GameObject& frame(engine::Scene& s, const std::string& name, GameObject& canvas, float x) {
    GameObject& f = ui(s, name, canvas, {0.5f, 0.5f}, {x, kFrameY}, {260, 300});
    picture(f, "player_panel");
    return f;
}

// A stake or the pot: a pill with a coin and an amount.
struct StakeParts {
    // References into the scene's objects; the scene owns them, and this struct just carries them
    // to the wiring below.
    GameObject& pill;
    GameObject& coin;
    GameObject& amount;
};

// The last two strings name the child objects; they are not a picture or a number to show. The
// amount's text starts empty. Its left pivot keeps the first digit beside the coin however long
// the number gets.
StakeParts stake(engine::Scene& s, const std::string& name, GameObject& canvas, Vec2 pos,
                 const std::string& coin, const std::string& amount) {
    GameObject& p = ui(s, name, canvas, {0.5f, 0.5f}, pos, {170, 56});
    picture(p, "panel");
    GameObject& c = ui(s, coin, p, {0, 0.5f}, {30, 0}, {38, 38});
    picture(c, "coin");
    GameObject& a = ui(s, amount, p, {0, 0.5f}, {56, 0}, {104, 44}, {0, 0.5f});
    auto& t = text(a, "", 28);
    t.bold = true;
    t.alignment = engine::TextAnchor::MiddleLeft;
    t.color = {1, 0.86f, 0.3f, 1};
    return {p, c, a};
}

}  // namespace

// The canvas is created without a parent, unlike the menu's dialogs, and its sorting order of 10
// lifts it over canvases with a lower one. The session pointer is stored in the reel without being
// used here; it is not owned, so the session has to outlive the reel's use of it.
MatchingParts buildMatching(engine::Scene& s, MatchSession* session) {
    GameObject& canvas = s.createObject("MatchPlayersCanvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>().sortingOrder = 10;
    // The screen covers the menu and keeps its touches.
    fill(s, "Backdrop", canvas, {0.04f, 0.12f, 0.11f, 1}, true);
    auto& heading = text(ui(s, "Heading", canvas, {0.5f, 1}, {0, -60}, {900, 56}), "Finding an opponent", 40);
    heading.bold = true;
    heading.color = {1, 0.86f, 0.3f, 1};

    GameObject& my = frame(s, "AvatarFrameMy", canvas, -300);
    GameObject& myAvatar = ui(s, "MyAvatar", my, {0.5f, 0.5f}, {0, 30}, {kAvatarSize, kAvatarSize});
    picture(myAvatar, "avatar_none");
    auto& myName = text(ui(s, "MyName", my, {0.5f, 0}, {0, 40}, {240, 36}), "", 26);
    myName.bold = true;
    // The frame is built at its resting place, -300. The entry clip ends there and the exit clip
    // starts there, so playing one after the other shows no jump: -500 to -300, then -300 to -380.
    // The opponent's clips mirror these with positive values.
    addClips(my, {moveClip("MySelector", {-500, kFrameY}, {-300, kFrameY}, 0.4f),
                  moveClip("MySelectorMoveOut", {-300, kFrameY}, {-380, kFrameY}, 0.3f)});

    GameObject& opponent = frame(s, "AvatarFrameOpponent", canvas, 300);
    // The reel's viewport clips the tiles to one avatar; the tiles are its children.
    GameObject& reelObject = ui(s, "AvatarReel", opponent, {0.5f, 0.5f}, {0, 30}, {kAvatarSize, kAvatarSize});
    auto& viewport = reelObject.addComponent<engine::ScrollRect>();
    viewport.vertical = false;
    sound(reelObject, "reel_tick");
    sound(reelObject, "reel_stop");
    sound(reelObject, "coin_countdown");
    // One inactive tile serves as the pattern for the reel, which receives it as avatarTemplate.
    GameObject& tile = ui(s, "AvatarTile", reelObject, {0.5f, 0.5f}, {0, 0}, {kAvatarSize, kAvatarSize});
    picture(tile, "avatar_none");
    tile.setActive(false);
    auto& opponentName = text(ui(s, "OpponentName", opponent, {0.5f, 0}, {0, 40}, {240, 36}), "", 26);
    opponentName.bold = true;
    addClips(opponent, {moveClip("OpponentSelector", {500, kFrameY}, {300, kFrameY}, 0.4f),
                        moveClip("OpponentFrameMoveOut", {300, kFrameY}, {380, kFrameY}, 0.3f)});

    GameObject& vs = ui(s, "VsText", canvas, {0.5f, 0.5f}, {0, 0}, {200, 120});
    auto& vsLabel = text(vs, "VS", 84);
    vsLabel.bold = true;
    vsLabel.color = {1, 0.45f, 0.2f, 1};
    {
        // The label pops in: it grows from 0.3 to 1.4 of its size in the first quarter second,
        // then settles back to 1 by half a second. Ending on 1 leaves it at its normal size.
        engine::AnimationClip c("VsTextAnim");
        c.track("", AnimProperty::Scale)
            .key(0, Vec3{0.3f, 0.3f, 1})
            .key(0.25f, Vec3{1.4f, 1.4f, 1})
            .key(0.5f, Vec3{1, 1, 1});
        addClips(vs, {c});
    }

    // The pot waits below the stakes at -550 and rises to their height, while the two stakes wait
    // at 760 to either side.
    const StakeParts center = stake(s, "CenterCoins", canvas, {0, -550}, "CenterCoin", "CenterPayoutCoins");
    const StakeParts left =
        stake(s, "LeftCoins", canvas, {-kStakeStartX, kStakeY}, "OpponentCoinImage", "OpponentPayoutCoins");
    const StakeParts right =
        stake(s, "RightCoins", canvas, {kStakeStartX, kStakeY}, "MyCoinImage", "MyPayoutCoins");
    // Each clip begins exactly where its pill was built, so the first frame of the movement causes
    // no jump. The stakes stop at -200 and 200, and the pot between them at 0; with pills 170
    // wide, 30 units stay free between neighbours.
    addClips(center.pill, {moveClip("CoinsCenter", {0, -550}, {0, kStakeY}, 0.5f)});
    addClips(left.pill, {moveClip("OppontentCoins", {-kStakeStartX, kStakeY}, {-200, kStakeY}, 0.5f)});
    addClips(right.pill, {moveClip("MyCoinsA", {kStakeStartX, kStakeY}, {200, kStakeY}, 0.5f)});

    engine::Button& cancel =
        labelButton(s, "CancelMatching", canvas, {0.5f, 0}, {0, 60}, {220, 70}, "button_red", "Cancel", 30);
    GameObject& cancelObject = cancel.gameObject();

    GameObject& longWait = ui(s, "LongTimeMessage", canvas, {0.5f, 0}, {0, 140}, {700, 40});
    text(longWait, "It is taking longer than usual. Still searching...", 24).color = {0.85f, 0.93f, 0.9f, 1};
    longWait.setActive(false);
    GameObject& cantPlay = ui(s, "CantPlayNow", canvas, {0.5f, 0.5f}, {0, kStakeY}, {520, 70});
    picture(cantPlay, "message_bubble");
    text(ui(s, "Text", cantPlay, {0.5f, 0.5f}, {0, 7}, {500, 50}), "Your opponent can't play right now", 26)
        .color = {0.12f, 0.12f, 0.14f, 1};
    cantPlay.setActive(false);

    // The bubble is hidden by zero alpha, not by being inactive, so its animator can fade it in.
    // The text needs its own zero alpha as well, since the clips fade it on a separate track.
    GameObject& bubble = ui(s, "MessageBubble", canvas, {0.5f, 0.5f}, {300, 250}, {420, 58});
    picture(bubble, "message_bubble").color = {1, 1, 1, 0};
    GameObject& bubbleText = ui(s, "BubbleText", bubble, {0.5f, 0.5f}, {0, 7}, {400, 40});
    text(bubbleText, "", 22).color = {0.12f, 0.12f, 0.14f, 0};
    {
        // The bubble fades to 0.95 and its text to 1 over the same 0.2 seconds. The hiding clip
        // starts from those same values, so a change to one clip's end must be made to the other's
        // start.
        engine::AnimationClip show = alphaClip("ShowBubble", 0.0f, 0.95f, 0.2f);
        show.track("BubbleText", AnimProperty::Alpha).key(0, 0.0f).key(0.2f, 1.0f);
        engine::AnimationClip hide = alphaClip("HideBubble", 0.95f, 0.0f, 0.2f);
        hide.track("BubbleText", AnimProperty::Alpha).key(0, 1.0f).key(0.2f, 0.0f);
        addClips(bubble, {show, hide});
    }

    auto& reel = reelObject.addComponent<ControlAvatars>();
    reel.session = session;
    reel.avatarTemplate = &tile;
    // The position in the list is the avatar's index: sprites[i] is the picture named by
    // avatarSpriteName(i). Reordering or skipping an entry would show a different avatar for the
    // same index.
    for (int i = 0; i < kAvatars; ++i) reel.sprites.push_back(art(avatarSpriteName(i)));
    reel.speed = 30.0f;
    // The reel is told where the stakes start, using the constant that placed them, so the two
    // cannot drift apart.
    reel.rightCoinsPos = kStakeStartX;
    reel.leftCoinsPos = -kStakeStartX;
    reel.opponentNameText = &opponentName;
    reel.noAvatarSprite = art("avatar_none");
    reel.cancelGameButton = &cancelObject;
    reel.matchPlayersCanvas = &canvas;
    reel.AvatarFrameMy = &my;
    reel.AvatarFrameOpponent = &opponent;
    reel.vsText = &vs;
    reel.centerCoins = &center.pill;
    reel.leftcoins = &left.pill;
    reel.rightCoins = &right.pill;
    // The left pill's coin and amount go to the opponent's fields and the right pill's to the
    // player's, in line with the object names given above.
    reel.oppontentCoinImage = &left.coin;
    reel.myCoinImage = &right.coin;
    reel.oppontentPayoutCoins = &left.amount;
    reel.myPayoutCoins = &right.amount;
    reel.centerPayoutCoins = &center.amount;
    reel.cantPlayNowOppo = &cantPlay;
    reel.longTimeMessage = &longWait;
    reel.messageBubbleText = &bubbleText;
    reel.messageBubble = &bubble;
    cancel.addListener([ref = engine::Ref<ControlAvatars>(&reel)] {
        if (ref) ref->cancelMatching();
    });

    // The cancel button serves twice: it is the reel's cancelGameButton and this component's
    // backButton, so both components can act on the same object.
    auto& entry = canvas.addComponent<SetMyData>();
    entry.avatar = myAvatar.getComponent<engine::Image>();
    entry.name = &myName;
    entry.matchCanvas = &canvas;
    entry.controlAvatars = &reelObject;
    entry.backButton = &cancelObject;
    // Deactivated last, once both components have been wired.
    canvas.setActive(false);
    return {canvas, cancelObject, reel};
}

}  // namespace game::scenes
