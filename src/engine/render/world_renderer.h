// WorldRenderer: what every world-space drawable shares (sprites, lines, balls): the sorting layer and
// order, and visibility through the component's enabled flag. The GL renderer draws each enabled one
// whose object is active; headless runs keep the same state without drawing. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

class WorldRenderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Drawn this frame: enabled and the object active in the hierarchy.
    bool isVisible() const { return isActiveAndEnabled(); }
};

}  // namespace engine
