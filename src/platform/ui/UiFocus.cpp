#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/NavHint.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiLayout.h"

namespace tb {

namespace {

struct Choice {
    Widget* widget = nullptr;
    Button* button = nullptr;  // one of these two
    Slider* slider = nullptr;
    UiRect rect;
};

bool OnTop(const UiLayout& layout, const UiNode& node) {
    const UiNode* hit = layout.HitTest(Center(node.hitRect));
    return hit && hit->handler == node.widget;
}

std::vector<Choice> Choices(const UiLayout& layout) {
    std::vector<Choice> out;
    for (const UiNode& node : layout.nodes()) {
        auto* button = dynamic_cast<Button*>(node.widget);
        auto* slider = dynamic_cast<Slider*>(node.widget);
        if ((button || slider) && node.widget->interactable && OnTop(layout, node))
            out.push_back({node.widget, button, slider, node.hitRect});
    }
    return out;
}

bool Driving(const UiLayout& layout) {
    return std::any_of(layout.nodes().begin(), layout.nodes().end(), [&](const UiNode& node) {
        return dynamic_cast<TouchControl*>(node.widget) && OnTop(layout, node);
    });
}

const NavHint* Hint(const Widget& widget) {
    for (const auto& child : widget.gameObject().children())
        if (const NavHint* hint = child->GetComponent<NavHint>()) return hint;
    return nullptr;
}

bool IsBack(const Choice& c) {
    if (!c.button) return false;
    const std::string& name = c.button->gameObject().name();
    const NavHint* hint = Hint(*c.button);
    return name == "Back" || name == "No" || (hint && hint->back);
}

// Reading order: rows from the top, within a row from the left.
const Choice* FirstMarked(const std::vector<Choice>& choices) {
    const Choice* best = nullptr;
    for (const Choice& c : choices) {
        const NavHint* hint = Hint(*c.widget);
        if (!hint || !hint->first) continue;
        const glm::vec2 p = Center(c.rect), b = best ? Center(best->rect) : glm::vec2(0.0f);
        const float rowGap = best ? 0.5f * std::min(c.rect.height, best->rect.height) : 0.0f;
        if (!best || p.y < b.y - rowGap || (std::abs(p.y - b.y) <= rowGap && p.x < b.x)) best = &c;
    }
    return best;
}

const Choice* Find(const std::vector<Choice>& choices, const Widget* widget) {
    for (const Choice& c : choices)
        if (c.widget == widget) return &c;
    return nullptr;
}

float Area(const UiRect& r) {
    return r.width * r.height;
}

// The screen's main button: the one its data marks first, else the largest (within a
// twentieth), then the one nearest the middle; of two as near, the back button (a prompt's
// "No"), so a press too many never takes the bolder choice.
const Choice* First(const std::vector<Choice>& choices, glm::vec2 screen) {
    if (const Choice* marked = FirstMarked(choices)) return marked;
    float largest = 0.0f;
    for (const Choice& c : choices) largest = std::max(largest, Area(c.rect));
    const Choice* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const Choice& c : choices) {
        if (Area(c.rect) < 0.95f * largest) continue;
        const float d = glm::length(Center(c.rect) - screen * 0.5f);
        const bool tie = best && std::abs(d - nearest) < 1.0f;
        if ((!tie && d < nearest) || (tie && IsBack(c) && !IsBack(*best))) {
            nearest = std::min(d, nearest);
            best = &c;
        }
    }
    return best;
}

// Buttons in line with this one (their spans across the move overlap) come first, nearest
// ahead counting sideways distance twice; others only inside 45 degrees of the move, so a
// move never jumps diagonally past a row's end.
const Choice* Toward(const std::vector<Choice>& choices, const Choice& from, NavMove move) {
    const bool across = move == NavMove::Left || move == NavMove::Right;
    const glm::vec2 origin = Center(from.rect);
    auto span = [across](const UiRect& r) {
        return across ? glm::vec2(r.y, r.y + r.height) : glm::vec2(r.x, r.x + r.width);
    };
    const glm::vec2 own = span(from.rect);
    const Choice* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Choice& c : choices) {
        if (c.widget == from.widget) continue;
        const glm::vec2 d = Center(c.rect) - origin;
        const float ahead = move == NavMove::Left    ? -d.x
                            : move == NavMove::Right ? d.x
                            : move == NavMove::Up    ? -d.y
                                                     : d.y;
        const float sideways = std::abs(across ? d.y : d.x);
        const glm::vec2 other = span(c.rect);
        const bool inLine = other.x < own.y && own.x < other.y;
        if (ahead < 1.0f || (!inLine && ahead < sideways)) continue;
        const float score = ahead + 2.0f * sideways + (inLine ? 0.0f : 1e6f);
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    return best;
}

}  // namespace

Button* UiFocus::Navigate(const UiLayout& layout, glm::vec2 screen, NavMove move) {
    const std::vector<Choice> choices = Choices(layout);
    if (move == NavMove::Back) {
        // The topmost: a panel's own back button before the screen's under it.
        for (auto it = choices.rbegin(); it != choices.rend(); ++it)
            if (IsBack(*it)) return it->button;
        return nullptr;
    }
    if (Driving(layout)) return nullptr;
    const Choice* current = Find(choices, m_focus.get());
    if (!current || !m_visible) {
        if (!current) current = First(choices, screen);
        m_focus = Ref<Widget>(current ? current->widget : nullptr);
        m_visible = current != nullptr;
        return nullptr;
    }
    if (move == NavMove::Submit) return current->button;
    // Sideways a slider steps its value by a tenth of its range; up and down leave it.
    if (current->slider && (move == NavMove::Left || move == NavMove::Right)) {
        Slider& s = *current->slider;
        const float step = (s.maxValue - s.minValue) / 10.0f;
        s.SetValue(s.value + (move == NavMove::Right ? step : -step));
        return nullptr;
    }
    if (const Choice* next = Toward(choices, *current, move)) m_focus = Ref<Widget>(next->widget);
    return nullptr;
}

void UiFocus::Refresh(const UiLayout& layout, glm::vec2 screen) {
    m_ringShown = false;
    if (!m_visible) return;
    const std::vector<Choice> choices = Choices(layout);
    const Choice* current = Find(choices, m_focus.get());
    if (!current && !Driving(layout)) {
        current = First(choices, screen);
        m_focus = Ref<Widget>(current ? current->widget : nullptr);
    }
    if (!current) return;
    m_ring = current->rect;
    m_ringShown = true;
}

bool UiFocus::Ring(UiRect& out) const {
    if (!m_visible || !m_ringShown) return false;
    out = m_ring;
    return true;
}

}  // namespace tb
