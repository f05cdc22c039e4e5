#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Widget.h"

namespace tb {

struct UiLayout::Frame {
    UiRect local;  // the object's rectangle in its parent's canvas units, y up
    UiMap map;     // the parent's canvas units to screen pixels (y up)
    int canvas = 0;
    Widget* handler = nullptr;
};

namespace {
template <class T>
T* Enabled(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

bool UnderAnotherCanvas(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (Enabled<Canvas>(*p)) return true;
    return false;
}

bool Hittable(const GameObject& o, const Widget* widget) {
    if (widget) return true;
    const UiImage* image = Enabled<UiImage>(o);
    const Text* text = Enabled<Text>(o);
    return (image && image->raycastTarget) || (text && text->raycastTarget);
}
}  // namespace

void UiLayout::Build(World& world, glm::vec2 screen) {
    m_canvases.clear();
    m_nodes.clear();
    m_index.clear();
    m_screen = screen;
    for (Component* c : world.FindAll(TypeOf<Canvas>()))
        if (!UnderAnotherCanvas(c->gameObject())) m_canvases.push_back(static_cast<Canvas*>(c));
    std::stable_sort(m_canvases.begin(), m_canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (std::size_t i = 0; i < m_canvases.size(); ++i) {
        const float ppu = m_canvases[i]->ScaleFor(screen);
        Frame root;
        root.local = {0.0f, 0.0f, screen.x / ppu, screen.y / ppu};
        root.map.scale = glm::vec2(ppu);
        root.canvas = static_cast<int>(i);
        Visit(m_canvases[i]->gameObject(), root);
    }
}

void UiLayout::Visit(GameObject& object, const Frame& frame) {
    auto* rt = object.GetComponent<RectTransform>();
    Widget* widget = Enabled<Widget>(object);
    if (widget) widget->BeforeChildrenLayout();
    const glm::vec2 pos{frame.local.x, frame.local.y}, size{frame.local.width, frame.local.height};
    const glm::vec2 pivot = pos + size * (rt ? rt->pivot : glm::vec2(0.5f));
    const glm::vec2 scale{object.transform().localScale()};
    const UiMap hitMap = frame.map.ScaledAround(pivot, scale);
    const UiMap map = hitMap.ScaledAround(pivot, glm::vec2(widget ? widget->DrawScale() : 1.0f));
    auto toScreen = [&](const UiMap& m) {
        const glm::vec2 a = m.Apply(pos), b = m.Apply(pos + size);
        const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        return UiRect{lo.x, m_screen.y - hi.y, hi.x - lo.x, hi.y - lo.y};
    };
    UiNode node;
    node.object = &object;
    node.rect = toScreen(map);
    node.hitRect = toScreen(hitMap);
    node.pixelsPerUnit = std::abs(map.scale.y);
    node.canvas = frame.canvas;
    node.widget = widget;
    node.handler = widget ? widget : frame.handler;
    node.hittable = Hittable(object, widget);
    if (rt) rt->SetScreenRect(node.rect);
    m_index[&object] = m_nodes.size();
    m_nodes.push_back(node);

    Frame child;
    child.map = map;
    child.canvas = frame.canvas;
    child.handler = node.handler;
    for (const auto& c : object.children()) {
        if (!c->activeSelf()) continue;
        const auto* crt = c->GetComponent<RectTransform>();
        child.local = crt ? crt->LocalRect(frame.local) : frame.local;
        Visit(*c, child);
    }
}

const UiNode* UiLayout::Find(const GameObject& object) const {
    auto it = m_index.find(&object);
    return it == m_index.end() ? nullptr : &m_nodes[it->second];
}

const UiNode* UiLayout::HitTest(glm::vec2 point) const {
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it)
        if (it->hittable && Contains(it->hitRect, point)) return &*it;
    return nullptr;
}

}  // namespace tb
