/*
 * Checks a finished screen layout and returns one message for each problem, without drawing
 * anything. CheckLayout first keeps the nodes a player can see, then tests each alone: its place
 * against the screen and safe area, its text against its box, and its rectangle against the spots
 * to keep clear. After that it compares the nodes in pairs for overlap, leaving out pairs that lie
 * on each other by design. The order of the layout's nodes matters, because a dim backdrop
 * separates the nodes before it from those after it.
 */
#include "LayoutCheck.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/Widget.h"

namespace tb::test {

namespace {
// Half a pixel of rounding either way is not a fault.
constexpr float kSlack = 0.5f;

// A widget counts even when it has no picture or text, since it can still be pressed. Others need
// text or an image that is not almost fully transparent, and anything under a pixel wide or high
// is dropped first.
bool Visible(const UiNode& n) {
    if (n.rect.width < 1.0f || n.rect.height < 1.0f) return false;
    if (n.widget) return true;
    if (n.text && !n.text->text.empty() && n.text->color.a > 0.01f) return true;
    return n.image && n.image->color.a > 0.01f;
}

// A widget, a label: what a player reads or presses. Two plain pictures may lie on each other.
bool Matters(const UiNode& n) {
    return n.widget || (n.text && !n.text->text.empty());
}

bool SpansWidth(const UiRect& r, glm::vec2 screen) {
    return r.x <= kSlack && r.x + r.width >= screen.x - kSlack;
}
bool SpansHeight(const UiRect& r, glm::vec2 screen) {
    return r.y <= kSlack && r.y + r.height >= screen.y - kSlack;
}

// The outermost widget holding the node (itself included): a button and everything drawn on it
// are one control, whose parts are laid on each other on purpose (a tile's lock over its shade).
const GameObject* OuterWidget(const GameObject& o) {
    // The climb goes on to the root and overwrites the result at each widget, so the topmost one
    // wins. Null means that the object is in no widget at all.
    const GameObject* outer = nullptr;
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->GetComponent<Widget>()) outer = p;
    return outer;
}

bool IsAncestor(const GameObject& a, const GameObject& b) {
    for (const GameObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

float OverlapArea(const UiRect& a, const UiRect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    // Both sides are negative for boxes apart on both axes, and their product would be positive,
    // so the signs are tested before multiplying. Boxes at x 810 to 1110 and 1010 to 1310, both
    // 120 high on the same row, share 100 x 120 = 12000.
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

bool NameMatches(const std::string& pattern, const GameObject& o) {
    return pattern == "*" || pattern == o.name();
}

bool MayOverlap(const LayoutRules& rules, const GameObject& a, const GameObject& b) {
    for (const auto& [x, y] : rules.mayOverlap)
        if ((NameMatches(x, a) && NameMatches(y, b)) || (NameMatches(x, b) && NameMatches(y, a))) return true;
    return false;
}

std::string Box(const UiRect& r) {
    return fmt::format("[{:.0f},{:.0f} {:.0f}x{:.0f}]", r.x, r.y, r.width, r.height);
}

void CheckPlace(const UiNode& n, glm::vec2 screen, const UiInsets& in, std::vector<LayoutProblem>& out) {
    const UiRect& r = n.rect;
    const std::string path = PathOf(*n.object);
    if (r.x < -kSlack || r.y < -kSlack || r.x + r.width > screen.x + kSlack || r.y + r.height > screen.y + kSlack) {
        out.push_back({fmt::format("{} {} leaves the screen", path, Box(r))});
        // A node off the screen is reported once, without a second message about the safe area.
        return;
    }
    // Each axis is excused by itself: a bar across the full width may run under the side insets
    // but must still keep clear of the top and bottom ones.
    const bool outX =
        !SpansWidth(r, screen) && (r.x < in.left - kSlack || r.x + r.width > screen.x - in.right + kSlack);
    const bool outY =
        !SpansHeight(r, screen) && (r.y < in.top - kSlack || r.y + r.height > screen.y - in.bottom + kSlack);
    if (outX || outY) out.push_back({fmt::format("{} {} leaves the safe area", path, Box(r))});
}

void CheckText(const UiNode& n, const UiPainter& painter, std::vector<LayoutProblem>& out) {
    if (!n.text || n.text->text.empty()) return;
    const TextBlock b = painter.LayoutText(n.rect, *n.text, n.pixelsPerUnit);
    const float height = b.lineHeight * static_cast<float>(b.lines.size());
    if (b.width > n.rect.width + kSlack || height > n.rect.height + kSlack)
        out.push_back({fmt::format("{} text \"{}\" needs {:.0f}x{:.0f} in {}", PathOf(*n.object), n.text->text, b.width,
                                   height, Box(n.rect))});
}

bool Covers(const UiRect& r, glm::vec2 screen) {
    return SpansWidth(r, screen) && SpansHeight(r, screen);
}
}  // namespace

std::string PathOf(const GameObject& o) {
    std::string path;
    for (const GameObject* p = &o; p; p = p->parent()) path = "/" + p->name() + path;
    return path;
}

std::vector<LayoutProblem> CheckLayout(const UiLayout& layout, glm::vec2 screen, const UiInsets& insets,
                                       const LayoutRules& rules) {
    // Static, so the renderer is made on the first call and kept for later ones, and the lambda
    // can use it without capturing it.
    static const std::unique_ptr<Renderer> measurer = CreateNullRenderer();
    const TextMeasure measure = [](const std::string& t, float px, FontStyle s) {
        return measurer->MeasureText(t, px, s);
    };
    UiList list;
    const UiPainter painter(list, measure);

    // These point into the layout's own nodes, so the layout must not be rebuilt while they are in
    // use.
    std::vector<const UiNode*> shown;
    for (const UiNode& n : layout.nodes())
        if (Visible(n)) shown.push_back(&n);

    std::vector<LayoutProblem> out;
    for (const UiNode* n : shown) {
        CheckPlace(*n, screen, insets, out);
        CheckText(*n, painter, out);
        for (const ClearSpot& s : rules.keepClear) {
            // Fractions become pixels here: 0.45 to 0.55 of 1920x1080 is a spot at 864,486 of
            // 192x108.
            const UiRect spot{s.x0 * screen.x, s.y0 * screen.y, (s.x1 - s.x0) * screen.x, (s.y1 - s.y0) * screen.y};
            if (s.drawnOver && !Matters(*n)) continue;
            if (!Covers(n->rect, screen) && OverlapArea(n->rect, spot) > 1.0f)
                out.push_back({fmt::format("{} {} covers {}", PathOf(*n->object), Box(n->rect), s.what)});
        }
    }
    // A backdrop over the whole screen (a modal's dim, a look area) lies under its panel; a dim
    // one starts a layer of its own: what it darkens is behind the modal, not beside it.
    std::vector<int> layer;
    // A running count: each node takes the layer of the one before, plus one if it is a dim
    // backdrop itself. Button, dim, button gives 0, 1, 1, so the two buttons are never compared.
    for (const UiNode* n : shown)
        layer.push_back((layer.empty() ? 0 : layer.back()) +
                        (Covers(n->rect, screen) && n->image && n->image->color.a >= 0.3f ? 1 : 0));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const UiNode& a = *shown[i];
        if (Covers(a.rect, screen)) continue;
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const UiNode& b = *shown[j];
            if (layer[i] != layer[j] || Covers(b.rect, screen) || !(Matters(a) || Matters(b))) continue;
            if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) continue;
            const GameObject* control = OuterWidget(*a.object);
            // The null test matters: two objects outside any widget both give null and would
            // otherwise pass as parts of one control.
            if (control && control == OuterWidget(*b.object)) continue;
            // A shared area of up to one square pixel is taken as rounding.
            if (OverlapArea(a.rect, b.rect) <= 1.0f || MayOverlap(rules, *a.object, *b.object)) continue;
            out.push_back(
                {fmt::format("{} {} overlaps {} {}", PathOf(*a.object), Box(a.rect), PathOf(*b.object), Box(b.rect))});
        }
    }
    return out;
}

}  // namespace tb::test
