#include "game/menu/add_chat_bubbles.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/static_strings.h"
#include "game/menu/chat_shop_controller.h"

namespace game {

namespace {

using ObjectRef = engine::Ref<engine::GameObject>;

// A copy's component fields still name the template's objects: the same object inside the copy is the
// one at the same path below the copy's root.
ObjectRef sameInCopy(const engine::GameObject& templ, engine::GameObject& copy, const ObjectRef& field) {
    if (!field) return {};
    std::string path;
    for (const engine::GameObject* o = field.get(); o != &templ; o = o->parent()) {
        if (!o) return {};  // not inside the template: keep nothing rather than the template's own
        path = path.empty() ? o->name() : o->name() + "/" + path;
    }
    return path.empty() ? ObjectRef(&copy) : ObjectRef(copy.findChild(path));
}

}  // namespace

void AddChatBubbles::awake() {
    if (!cardTemplate || !cardTemplate->getComponent<ChatShopController>()) {
        engine::log().error("chat shop: the card template has no ChatShopController");
        return;
    }
    const engine::GameObject& templ = *cardTemplate;
    for (std::size_t i = 0; i < StaticStrings::chatNames.size(); ++i) {
        engine::GameObject& card = scene().instantiate(templ, parent.get());
        auto* c = card.getComponent<ChatShopController>();
        c->priceText = sameInCopy(templ, card, c->priceText);
        c->chatName = sameInCopy(templ, card, c->chatName);
        c->button = sameInCopy(templ, card, c->button);
        c->buttonText = sameInCopy(templ, card, c->buttonText);
        for (ObjectRef& b : c->bubbles) b = sameInCopy(templ, card, b);
        c->session = session;
        c->fillData(static_cast<int>(i));
        if (c->button)
            if (auto* b = c->button->getComponent<engine::Button>()) {
                b->removeAllListeners();
                b->addListener([ref = engine::Ref<ChatShopController>(c)] {
                    if (ref) ref->buyChat();
                });
            }
        card.setName("ChatCard" + std::to_string(i));
        if (auto* rt = card.getComponent<engine::RectTransform>()) {
            const int column = static_cast<int>(i) % columns;
            const int row = static_cast<int>(i) / columns;
            // Centred on the first row's middle: with 4 columns at -1.5, -0.5, 0.5, 1.5 steps.
            rt->setAnchoredPosition(
                {(static_cast<float>(column) - (static_cast<float>(columns) - 1) * 0.5f) * spacing.x,
                 -static_cast<float>(row) * spacing.y});
        }
        card.setActive(true);
        card.transform().setLocalScale({1, 1, 1});
    }
}

}  // namespace game
