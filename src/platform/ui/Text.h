#pragma once
// A label: text in canvas units, aligned inside its rectangle. Lines break at '\n'; `wrap`
// also breaks at spaces to fit the width, and `bestFit` shrinks the size (down to
// minFontSize) until the text fits the rectangle.
#include <string>

#include "platform/render/UiList.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

enum class VerticalAlign { Top, Middle, Bottom };

class Text : public Component {
    TB_COMPONENT_TYPE(Text)
public:
    std::string text;
    float fontSize = 36.0f;  // canvas units
    Color color{1.0f};
    TextAlign alignment = TextAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    bool bold = false;
    bool wrap = false;
    bool bestFit = false;
    float minFontSize = 12.0f;
    bool shadow = false;  // a dark copy under the text, for labels over the 3D view
    bool raycastTarget = false;

    static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace tb
