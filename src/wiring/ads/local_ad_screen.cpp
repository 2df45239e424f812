/*
 * Builds an ad showing as a tree of UI objects and reports its end through one callback. build()
 * makes the objects and an AdScreenView on the root; the caller then stores the callback in the
 * returned view's `ended`. From there update() counts a video down each frame, and the button
 * leads to finish(), which destroys the tree and reports whether the showing counts as watched.
 */
#include "wiring/ads/local_ad_screen.h"

#include <cmath>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/art/game_art.h"
#include "game/scenes/scene_objects.h"

namespace brimvale::wiring {

namespace {

using engine::GameObject;

// Expects '#' and six hex digits: channel i reads two characters from position 1 + 2 * i.
// "#336699" gives 51, 102 and 153, so 0.2, 0.4 and 0.6. std::stoi throws when a pair does not
// start with a hex digit.
engine::Color colorOf(const std::string& hex) {
    const auto channel = [&](int i) {
        return static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
    };
    return {channel(0), channel(1), channel(2), 1.0f};
}

// The showing on screen: counts a video down in real time and ends the showing once, on its button.
class AdScreenView : public engine::Component {
public:
    std::function<void(bool watchedToEnd)> ended;
    engine::Text* countdown = nullptr;
    engine::Text* buttonLabel = nullptr;
    float remaining = 0.0f;
    bool video = false;

    void update() override {
        // Once the count has reached zero this returns early, so the final texts are set a single
        // time.
        if (!video || remaining <= 0.0f) return;
        remaining -= engine::Engine::get().time().unscaledDeltaTime;
        if (remaining > 0.0f) {
            // Rounded up: 4.2 seconds left shows 5, and 0 is never shown.
            countdown->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining)));
        } else {
            countdown->text = "Reward earned";
            buttonLabel->text = "Close";
        }
    }
    void finish() {
        if (!ended) return;
        // Emptying `ended` before anything else makes a second press return above, and the local
        // copy lets the callback run after destroy() has been called.
        auto end = std::move(ended);
        ended = nullptr;
        scene().destroy(gameObject());
        // A creative reports true at any time; a video does so only when its count has run out.
        end(!video || remaining <= 0.0f);
    }
};

AdScreenView& build(engine::Engine& engine, const platform::AdCreative& creative, bool video) {
    namespace sc = game::scenes;
    game::registerGameArt();
    engine::Scene& s = engine.scene();
    GameObject& root = s.createObject("AdScreen");
    root.addComponent<engine::RectTransform>().stretch();
    root.addComponent<engine::Canvas>().sortingOrder = 40;
    root.dontDestroyOnLoad();
    // The backdrop keeps every touch meant for the game beneath.
    sc::fill(s, "Backdrop", root, colorOf(creative.color), true);
    auto& headline =
        sc::text(sc::ui(s, "Headline", root, {0.5f, 0.5f}, {0, 120}, {1000, 80}), creative.headline, 56);
    headline.bold = true;
    sc::text(sc::ui(s, "Body", root, {0.5f, 0.5f}, {0, 30}, {1000, 60}), creative.body, 30);
    auto& countdown = sc::text(sc::ui(s, "Countdown", root, {0.5f, 0.5f}, {0, -70}, {600, 60}), "", 40);
    engine::Button& button =
        sc::labelButton(s, "AdScreenButton", root, {0.5f, 0}, {0, 90}, {300, 80},
                        video ? "button_grey" : "button_green", video ? "Skip" : "Close", 34);
    auto& view = root.addComponent<AdScreenView>();
    view.video = video;
    view.remaining = static_cast<float>(creative.seconds);
    view.countdown = &countdown;
    // Relies on labelButton putting the label's Text on the button's first child; update() changes
    // it to "Close" later.
    view.buttonLabel = button.gameObject().children().front()->getComponent<engine::Text>();
    if (video) countdown.text = "Reward in " + std::to_string(creative.seconds);
    button.addListener([ref = engine::Ref<AdScreenView>(&view)] {
        if (ref) ref->finish();
    });
    return view;
}

}  // namespace

void LocalAdScreen::showCreative(const platform::AdCreative& creative, std::function<void()> closed) {
    // The flag is dropped because a creative's caller only needs to know that it closed.
    build(engine_, creative, false).ended = [closed = std::move(closed)](bool) { closed(); };
}

void LocalAdScreen::showVideo(const platform::AdCreative& creative, std::function<void(bool)> ended) {
    build(engine_, creative, true).ended = std::move(ended);
}

}  // namespace brimvale::wiring
