/*
 * Flattens the object trees under the canvases into a list of nodes and works out where each lies
 * on screen. Build walks the trees again when the structure or the canvas order changed, and
 * otherwise places again just what the recorded versions and scales call for. m_nodes and m_slots
 * run in parallel, parents before children and lower canvases before higher ones. Placing relies
 * on that order to find a parent's result ready, and HitTest reads it backwards to find the
 * topmost node.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/Widget.h"

namespace tb {

namespace {
template <class T>
T* Enabled(T* c) {
    return c && c->enabled() ? c : nullptr;
}

// Insets are pixels on a y-down screen; the rectangle is canvas units, y up.
UiRect SafePart(const UiRect& whole, const UiInsets& in, float ppu) {
    // At 2 pixels per unit a left inset of 100 pixels takes 50 units. Negative insets count as
    // none.
    const float l = std::max(0.0f, in.left) / ppu, r = std::max(0.0f, in.right) / ppu;
    const float t = std::max(0.0f, in.top) / ppu, b = std::max(0.0f, in.bottom) / ppu;
    return {whole.x + l, whole.y + b, std::max(0.0f, whole.width - l - r), std::max(0.0f, whole.height - t - b)};
}

bool Same(float a, float b) {
    return std::abs(a - b) < 1e-3f;
}

// Starts at the parent, so a canvas does not count itself; a disabled canvas above it does not
// count either.
bool UnderAnotherCanvas(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (Enabled(p->GetComponent<Canvas>())) return true;
    return false;
}
}  // namespace

void UiLayout::Build(World& world, glm::vec2 screen) {
    const bool walked = !WalkIsCurrent(world);
    if (walked) Walk();
    // Runs before PlacingNeeded, so a rectangle that a widget changes here is placed in this same
    // Build.
    for (std::size_t i : m_widgetSlots)
        if (Widget* w = Enabled(m_slots[i].widget)) w->BeforeChildrenLayout();
    const Placing placing = walked ? Placing::All : PlacingNeeded(screen);
    if (placing == Placing::Current) return;
    ++m_placings;
    if (placing == Placing::ChangedRects)
        PlaceChangedRects();
    else
        PlaceAll(screen);
}

// Records the inputs that PlacingNeeded compares next time; Place records each slot's draw scale
// and rectangle version itself. A new input to placing needs recording and comparing too.
void UiLayout::PlaceAll(glm::vec2 screen) {
    m_screen = screen;
    m_placedInsets = m_insets;
    m_rectChanges = RectTransform::changes();
    m_scaleChanges = Transform::scaleChanges();
    m_pixelsPerUnit.clear();
    m_scalings.clear();
    for (const Canvas* c : m_canvases) {
        m_pixelsPerUnit.push_back(c->ScaleFor(screen));
        m_scalings.push_back(c->scaling());
    }
    for (std::size_t i = 0; i < m_nodes.size(); ++i) Place(i);
}

UiLayout::Placing UiLayout::PlacingNeeded(glm::vec2 screen) const {
    if (screen != m_screen || m_insets != m_placedInsets || Transform::scaleChanges() != m_scaleChanges)
        return Placing::All;
    // Plain fields of the canvases and widgets: few, so read every time.
    for (std::size_t c = 0; c < m_canvases.size(); ++c)
        if (m_canvases[c]->scaling() != m_scalings[c]) return Placing::All;
    // A disabled widget counts as scale 1, the same value Place stores for it.
    for (std::size_t i : m_widgetSlots) {
        const Widget* w = Enabled(m_slots[i].widget);
        if ((w ? w->DrawScale() : 1.0f) != m_slots[i].drawScale) return Placing::All;
    }
    // Asked last: ChangedRects is enough only once everything that calls for All has been ruled
    // out.
    return RectTransform::changes() != m_rectChanges ? Placing::ChangedRects : Placing::Current;
}

// With all else as placed, a node's place follows from its rectangle and its parent's place
// alone: a moving marker or a filling bar places itself and what lies below it, not the HUD.
void UiLayout::PlaceChangedRects() {
    m_rectChanges = RectTransform::changes();
    m_replaced.assign(m_nodes.size(), 0);
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const Slot& slot = m_slots[i];
        // The parent has a lower index, so its flag is already settled, and a change passes down
        // through any depth in one sweep.
        const bool below = slot.parent >= 0 && m_replaced[static_cast<std::size_t>(slot.parent)] != 0;
        if (!below && !(slot.rectTransform && slot.rectTransform->version() != slot.rectVersion)) continue;
        m_replaced[i] = 1;
        Place(i);
    }
}

// Lays out a given scene's active canvases without going through the world, walking and placing in
// full each time.
void UiLayout::BuildAhead(const Scene& scene, glm::vec2 screen) {
    m_canvases.clear();
    VisitActive(scene, [this](GameObject& o) {
        const Canvas* c = Enabled(o.GetComponent<Canvas>());
        if (c && !UnderAnotherCanvas(o)) m_canvases.push_back(c);
    });
    // Stable, so canvases with equal sortingOrder keep the order in which they were visited.
    std::stable_sort(m_canvases.begin(), m_canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    m_structure = 0;  // no world's version: the next Build walks its own canvases
    m_liveCanvases.clear();
    m_orders.clear();
    Walk();
    for (std::size_t i : m_widgetSlots)
        if (Widget* w = Enabled(m_slots[i].widget)) w->BeforeChildrenLayout();
    PlaceAll(screen);
}

// Does more than answer: on false it has already stored the new structure version and canvas
// order, so the caller must Walk before using the nodes.
bool UiLayout::WalkIsCurrent(World& world) {
    const bool sameStructure = m_structure == world.structureVersion();
    if (!sameStructure) {
        m_liveCanvases.clear();
        for (Component* c : world.FindAll(TypeOf<Canvas>()))
            if (!UnderAnotherCanvas(c->gameObject())) m_liveCanvases.push_back(static_cast<Canvas*>(c));
    }
    // sortingOrder is a plain field a HUD sets when a panel opens: read it every time, and
    // sort again only when one changed.
    bool sameOrders = sameStructure && m_orders.size() == m_liveCanvases.size();
    for (std::size_t i = 0; sameOrders && i < m_orders.size(); ++i)
        sameOrders = m_liveCanvases[i]->sortingOrder == m_orders[i];
    if (sameOrders) return true;
    m_orders.clear();
    for (const Canvas* c : m_liveCanvases) m_orders.push_back(c->sortingOrder);
    m_sorted.assign(m_liveCanvases.begin(), m_liveCanvases.end());
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // New numbers need not mean a new order: two canvases going from 0 and 10 to 0 and 20 stay in
    // sequence and need no walk.
    if (sameStructure && m_sorted == m_canvases) return true;
    m_structure = world.structureVersion();
    m_canvases.swap(m_sorted);
    return false;
}

void UiLayout::Walk() {
    ++m_walks;
    m_nodes.clear();
    m_slots.clear();
    m_widgetSlots.clear();
    m_index.clear();
    for (std::size_t i = 0; i < m_canvases.size(); ++i) Visit(m_canvases[i]->gameObject(), -1, static_cast<int>(i));
}

// Adds the object before its children, which gives the parent-first order. Disabled components are
// kept in the slot and filtered in Place. An inactive child is left out with everything below it.
void UiLayout::Visit(GameObject& object, int parent, int canvas) {
    Slot slot;
    slot.rectTransform = object.GetComponent<RectTransform>();
    slot.widget = object.GetComponent<Widget>();
    slot.image = object.GetComponent<UiImage>();
    slot.text = object.GetComponent<Text>();
    slot.parent = parent;
    const int index = static_cast<int>(m_nodes.size());
    m_index[&object] = m_nodes.size();
    if (slot.widget) m_widgetSlots.push_back(m_slots.size());
    m_slots.push_back(slot);
    UiNode node;
    node.object = &object;
    node.canvas = canvas;
    m_nodes.push_back(node);
    // `index` is passed rather than a reference, since the recursion grows both vectors and may
    // move their elements.
    for (const auto& c : object.children())
        if (c->activeSelf()) Visit(*c, index, canvas);
}

void UiLayout::Place(std::size_t i) {
    Slot& slot = m_slots[i];
    UiNode& node = m_nodes[i];
    UiMap parentMap;
    Widget* parentHandler = nullptr;
    if (slot.parent < 0) {
        const float ppu = m_pixelsPerUnit[static_cast<std::size_t>(node.canvas)];
        // A root covers the whole screen in canvas units: 1920 by 1080 pixels at 2 pixels per unit
        // is 960 by 540.
        slot.local = {0.0f, 0.0f, m_screen.x / ppu, m_screen.y / ppu};
        slot.spans = glm::bvec2(true);
        slot.safe = SafePart(slot.local, m_insets, ppu);
        parentMap.scale = glm::vec2(ppu);
    } else {
        // Parents come first, so the parent's rectangle is this Build's.
        const auto p = static_cast<std::size_t>(slot.parent);
        const Slot& up = m_slots[p];
        if (!slot.rectTransform)
            slot.local = up.local;
        else
            slot.local = glm::any(up.spans) ? slot.rectTransform->LocalRect(up.local, up.safe, up.spans)
                                            : slot.rectTransform->LocalRect(up.local);
        // A node spans an axis while it matches its parent's extent there, unscaled, all the way
        // up to the canvas. Once one level falls short, those below it no longer span that axis
        // and the safe area stops mattering to them on it.
        const bool unscaled = node.object->transform().localScale() == glm::vec3(1.0f);
        slot.spans = glm::bvec2(
            up.spans.x && unscaled && Same(slot.local.x, up.local.x) && Same(slot.local.width, up.local.width),
            up.spans.y && unscaled && Same(slot.local.y, up.local.y) && Same(slot.local.height, up.local.height));
        slot.safe = up.safe;
        parentMap = m_slots[p].map;
        parentHandler = m_nodes[p].handler;
    }
    Widget* widget = Enabled(slot.widget);
    const UiRect& local = slot.local;
    const glm::vec2 pos{local.x, local.y}, size{local.width, local.height};
    const glm::vec2 pivot = pos + size * (slot.rectTransform ? slot.rectTransform->pivot() : glm::vec2(0.5f));
    const glm::vec2 scale{node.object->transform().localScale()};
    // Leaves out the widget's own DrawScale, so a button that shrinks when pressed keeps its full
    // touch area. Children inherit slot.map, which does include it.
    const UiMap hitMap = parentMap.ScaledAround(pivot, scale);
    const float drawScale = widget ? widget->DrawScale() : 1.0f;
    slot.drawScale = drawScale;
    slot.map = drawScale == 1.0f ? hitMap : hitMap.ScaledAround(pivot, glm::vec2(drawScale));
    auto toScreen = [&](const UiMap& m) {
        const glm::vec2 a = m.Apply(pos), b = m.Apply(pos + size);
        // A negative scale swaps the corners, so they are sorted before the size is taken.
        const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        // Flips to y down: on a 1080-pixel screen a box from 100 to 150 above the bottom gets y =
        // 930.
        return UiRect{lo.x, m_screen.y - hi.y, hi.x - lo.x, hi.y - lo.y};
    };
    node.hitRect = toScreen(hitMap);
    node.rect = drawScale == 1.0f ? node.hitRect : toScreen(slot.map);
    node.pixelsPerUnit = std::abs(slot.map.scale.y);
    node.widget = widget;
    // Without an enabled widget of its own, a node hands touches to the nearest one above it, so a
    // button's label presses the button.
    node.handler = widget ? widget : parentHandler;
    node.image = Enabled(slot.image);
    node.text = Enabled(slot.text);
    if (slot.rectTransform) {
        slot.rectTransform->SetScreenRect(node.rect);
        slot.rectVersion = slot.rectTransform->version();
    }
}

bool UiNode::Hittable() const {
    return widget || (image && image->raycastTarget) || (text && text->raycastTarget);
}

// Works from the object's parents alone, so it needs no Build. Safe insets and DrawScale are left
// out, and an object with no canvas above it gives zero.
glm::vec2 SizeOnScreen(const GameObject& object, glm::vec2 screen) {
    std::vector<const GameObject*> chain;  // the object up to, not including, its canvas
    const Canvas* canvas = nullptr;
    for (const GameObject* o = &object; o && !canvas; o = o->parent()) {
        canvas = o->GetComponent<Canvas>();
        if (!canvas) chain.push_back(o);
    }
    if (!canvas) return glm::vec2(0.0f);
    const float ppu = canvas->ScaleFor(screen);
    UiRect r{0.0f, 0.0f, screen.x / ppu, screen.y / ppu};
    glm::vec2 scale(1.0f);
    // From the canvas down, since each rectangle depends on its parent's. A 200 by 100 rectangle
    // with a total scale of 1.5 at 2 pixels per unit comes out at 600 by 300 pixels.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const RectTransform* rt = (*it)->GetComponent<RectTransform>()) r = rt->LocalRect(r);
        scale *= glm::vec2((*it)->transform().localScale());
    }
    return glm::max(glm::vec2(r.width, r.height) * glm::abs(scale) * ppu, glm::vec2(0.0f));
}

// The pointer goes into m_nodes, so it lasts no longer than the next walk.
const UiNode* UiLayout::Find(const GameObject& object) const {
    auto it = m_index.find(&object);
    return it == m_index.end() ? nullptr : &m_nodes[it->second];
}

// Last placed is on top. The hit may have no handler: a plain image that takes touches still
// blocks what lies under it.
const UiNode* UiLayout::HitTest(glm::vec2 point) const {
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it)
        if (it->Hittable() && Contains(it->hitRect, point)) return &*it;
    return nullptr;
}

}  // namespace tb
