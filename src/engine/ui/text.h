// Text: a string drawn in its RectTransform with the DejaVu font (found at run time by the renderer),
// at `fontSize` canvas units, aligned within the rectangle, wrapped at its width when `wrap`.
// Labels do not catch touches unless `raycastTarget` is set. Main thread only.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;  // UTF-8; "\n" starts a new line
    float fontSize = 24.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    float lineSpacing = 1.0f;
    // Shrinks the font (down to half) until the text fits the rectangle.
    bool bestFit = false;
};

}  // namespace engine
