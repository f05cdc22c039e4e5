#pragma once
// One pass over the live canvases: every active object under them, in draw order (canvases by
// sortingOrder, then parents before children, siblings in order), with its rectangle on
// screen. The same list is painted and hit-tested (back to front), so what a finger touches is
// what is drawn on top.
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/RenderTypes.h"

namespace tb {

class Canvas;
class GameObject;
class World;
class Widget;

struct UiNode {
    GameObject* object = nullptr;
    UiRect rect;     // as drawn: screen pixels, y down
    UiRect hitRect;  // before the widget's own pressed shrink, so a press never moves its target
    float pixelsPerUnit = 1;
    int canvas = 0;             // index into UiLayout::canvases
    Widget* widget = nullptr;   // enabled widget on this object
    Widget* handler = nullptr;  // the nearest enabled widget here or above, inside the canvas
    bool hittable = false;      // takes touches: a raycast-target graphic or a widget
};

class UiLayout {
public:
    // Valid until the world changes structure; rebuild before each use.
    void Build(World& world, glm::vec2 screen);

    const std::vector<const Canvas*>& canvases() const { return m_canvases; }
    const std::vector<UiNode>& nodes() const { return m_nodes; }
    const UiNode* Find(const GameObject& object) const;
    // The topmost hittable node under a screen point, or null.
    const UiNode* HitTest(glm::vec2 point) const;

private:
    struct Frame;
    void Visit(GameObject& object, const Frame& frame);
    std::vector<const Canvas*> m_canvases;
    std::vector<UiNode> m_nodes;
    std::unordered_map<const GameObject*, std::size_t> m_index;
    glm::vec2 m_screen{0.0f};
};

}  // namespace tb
