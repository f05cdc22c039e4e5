#pragma once
// One pass over the live canvases: every active object under them, in draw order (canvases by
// sortingOrder, then parents before children, siblings in order), with its rectangle on
// screen. The same list is painted and hit-tested (back to front), so what a finger touches is
// what is drawn on top.
//
// The walk of the tree (which objects, which of their components) is kept while the world's
// structure and the canvases' order stay as they were. The rectangles are kept too while
// nothing they are made from changed: the screen, a canvas's scale, a rectangle's fields (their
// setters count changes), a local scale, a widget's press. Each enabled widget's
// BeforeChildrenLayout runs at every Build first, so what it sets shows in that Build. Whether
// a graphic takes touches is read when hit-testing.
//
// Safe-area insets (a notch, rounded corners) move the edge anchors of everything placed in a
// rectangle that spans the screen (the canvas, a panel or strip stretched across it) onto the
// safe edges, axis by axis, so corner buttons stay clear; what stretches edge to edge
// (backgrounds, full-screen panels, strips) still covers the whole screen.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/RenderTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTypes.h"

namespace tb {

class GameObject;
class RectTransform;
class Scene;
class Text;
class UiImage;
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
    UiImage* image = nullptr;   // enabled Image on this object
    Text* text = nullptr;       // enabled Text on this object
    // Takes touches: a widget or a raycast-target graphic.
    bool Hittable() const;
};

// The pixel size an object's rectangle takes on a screen of `screen` pixels, worked out from
// its own chain of rectangles up to its canvas whether or not any of them is active (no notch
// insets, no widget press): what a texture camera sizes its picture by before the picture is
// on show. Zero when the object is not under a canvas.
glm::vec2 SizeOnScreen(const GameObject& object, glm::vec2 screen);

class UiLayout {
public:
    // Valid until the world changes structure; rebuild before each use.
    void Build(World& world, glm::vec2 screen);
    // The same for a scene not yet live (built ahead of its load): its active canvases, laid
    // out as Build will lay them out once the scene is the world's. The next Build walks again.
    void BuildAhead(const Scene& scene, glm::vec2 screen);
    // Pixels at each screen edge that edge-anchored widgets keep clear of (none by default).
    void SetSafeInsets(const UiInsets& insets) { m_insets = insets; }
    const UiInsets& safeInsets() const { return m_insets; }

    const std::vector<const Canvas*>& canvases() const { return m_canvases; }
    const std::vector<UiNode>& nodes() const { return m_nodes; }
    const UiNode* Find(const GameObject& object) const;
    // The topmost hittable node under a screen point, or null.
    const UiNode* HitTest(glm::vec2 point) const;
    // How many Builds walked the tree again (the others reused the last walk).
    std::uint64_t walks() const { return m_walks; }
    // How many Builds placed the rectangles again (the others kept the last ones).
    std::uint64_t placings() const { return m_placings; }

private:
    // What the walk found for one node, and its geometry for its children.
    struct Slot {
        RectTransform* rectTransform = nullptr;
        Widget* widget = nullptr;  // the object's first, enabled or not
        UiImage* image = nullptr;
        Text* text = nullptr;
        int parent = -1;                // node index; -1 for a canvas's own object
        UiRect local;                   // in the parent's canvas units, y up
        UiRect safe;                    // the screen's part clear of the insets, same units
        glm::bvec2 spans{false};        // `local` spans the screen along x / y: children's edge anchors use `safe`
        UiMap map;                      // this node's canvas units to screen pixels (y up)
        float drawScale = 1.0f;         // its widget's, as placed
        std::uint64_t rectVersion = 0;  // its rectangle's, as placed
    };
    enum class Placing { Current, ChangedRects, All };
    bool WalkIsCurrent(World& world);
    Placing PlacingNeeded(glm::vec2 screen) const;
    void PlaceAll(glm::vec2 screen);  // every node placed for the screen, and what it was placed from kept
    void PlaceChangedRects();         // only the nodes whose rectangles changed, and what lies below them
    void Walk();
    void Visit(GameObject& object, int parent, int canvas);
    void Place(std::size_t i);

    std::vector<const Canvas*> m_canvases;
    std::vector<UiNode> m_nodes;
    std::vector<Slot> m_slots;
    std::vector<char> m_replaced;            // PlaceChangedRects's own, kept so a frame allocates nothing
    std::vector<std::size_t> m_widgetSlots;  // the slots with a widget, enabled or not
    std::unordered_map<const GameObject*, std::size_t> m_index;
    std::vector<Canvas*> m_liveCanvases;  // the top-level ones, in scene order
    std::vector<const Canvas*> m_sorted;
    std::vector<int> m_orders;      // the live canvases' sortingOrder as last sorted
    std::uint64_t m_structure = 0;  // versions are unique across worlds, so this names the world too
    std::uint64_t m_walks = 0;
    // What the rectangles were last placed from.
    glm::vec2 m_screen{0.0f};
    UiInsets m_insets;
    UiInsets m_placedInsets;
    std::vector<float> m_pixelsPerUnit;  // each canvas's
    std::vector<Canvas::Scaling> m_scalings;
    std::uint64_t m_rectChanges = 0;
    std::uint64_t m_scaleChanges = 0;
    std::uint64_t m_placings = 0;
};

}  // namespace tb
