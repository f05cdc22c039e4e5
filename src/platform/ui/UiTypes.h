#pragma once
// Shared vocabulary of the UI layer: pointer phases and events, 2D affine maps and the
// reflection helper for two-number fields.
#include <string>

#include <glm/vec2.hpp>

#include "platform/render/RenderTypes.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

enum class TouchPhase { Down, Move, Up, Cancel };

// Pointer ids the UI reserves: a finger's id is whatever the window reports (0 and up).
inline constexpr int kMousePointer = -1;
inline constexpr int kScriptPointer = -2;

bool Contains(const UiRect& r, glm::vec2 p);

// The screen's edges a notch or rounded corner covers, in pixels: edge-anchored widgets stay
// inside them (UiLayout.h).
struct UiInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const UiInsets&) const = default;
};
glm::vec2 Center(const UiRect& r);

// screen = offset + scale * local, with local in canvas units (y up) and screen in pixels (y up
// from the bottom edge; the system flips to the overlay's y-down at the end).
struct UiMap {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 Apply(glm::vec2 p) const { return offset + scale * p; }
    // This map followed by a scale of `s` around `pivot` (a local point):
    // local' = pivot + s * (p - pivot), then this map.
    UiMap ScaledAround(glm::vec2 pivot, glm::vec2 s) const { return {scale * s, offset + scale * (pivot - s * pivot)}; }
};

// What a widget is told about a finger.
struct PointerEvent {
    int pointer = 0;
    TouchPhase phase = TouchPhase::Down;
    glm::vec2 position{0.0f};  // screen pixels, y down
    glm::vec2 delta{0.0f};     // since the previous event of this finger, pixels, y down
    UiRect rect;               // the widget's rectangle on screen, y down
    float pixelsPerUnit = 1;   // canvas scale: pixels per canvas unit
    bool inside = false;       // the position is inside `rect`
};

// A glm::vec2 reflected as a two-number array: [x, y] in scene files, "x, y" when read; read
// and written through the component's own accessors, so a write is seen as a change.
template <class T>
void ReflectVec2(TypeBuilder<T>& t, std::string name, glm::vec2 (T::*get)() const, void (T::*set)(glm::vec2)) {
    t.template Property<Array<float>>(
        std::move(name),
        [get](T& c) {
            const glm::vec2 v = (c.*get)();
            return Array<float>{v.x, v.y};
        },
        [set](T& c, Array<float> a) {
            if (a.Length() != 2 && a.Length() != 3) throw FieldTypeError("expected two numbers [x, y]");
            (c.*set)(glm::vec2(a[0], a[1]));
        });
}

// The same for a plain field.
template <class T>
void ReflectVec2(TypeBuilder<T>& t, std::string name, glm::vec2 T::*member) {
    t.template Property<Array<float>>(
        std::move(name),
        [member](T& c) {
            return Array<float>{(c.*member).x, (c.*member).y};
        },
        [member](T& c, Array<float> a) {
            if (a.Length() != 2 && a.Length() != 3) throw FieldTypeError("expected two numbers [x, y]");
            c.*member = glm::vec2(a[0], a[1]);
        });
}

}  // namespace tb
