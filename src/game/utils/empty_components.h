// Three components with no behaviour: scene objects carry them only so that the scene code can find
// or mark those objects by type. They do nothing when called.
#pragma once

#include "engine/core/component.h"

namespace game {

class EmptyMarkerComponent : public engine::Component {};
class EmptyHolderComponent : public engine::Component {};
class EmptySlotComponent : public engine::Component {};

}  // namespace game
