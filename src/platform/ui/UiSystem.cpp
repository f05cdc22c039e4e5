/*
 * Gives each finger an owner when it goes down, either a screen cover or a widget, and sends its
 * later moves and release to that owner. Down chooses and records the owner in m_pointers, and
 * MoveOrUp looks it up and forgets it on any phase but Move. The layout is rebuilt before it is
 * used for hit-testing or navigation, because listeners may have changed the world since. After a
 * touch and at the end of a frame, PublishTouch turns the state of the live touch controls into
 * the input layer's touch feed.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenCover.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchControl.h"

namespace tb {

namespace {
UiSystem* g_ui = nullptr;

// Look axes carry movement rather than a stick position, so PublishTouch leaves them unclamped.
bool IsLookAxis(std::string_view axis) {
    return axis == "Mouse X" || axis == "Mouse Y";
}
}  // namespace

// The newest system becomes Current() and remembers the one before it, which the destructor puts
// back. Nested systems must therefore be destroyed in reverse order of creation.
UiSystem::UiSystem(World& world) : m_world(world), m_measure(EstimateText) {
    m_previous = g_ui;
    g_ui = this;
    m_world.AddSystem(this);
}

UiSystem::~UiSystem() {
    m_world.RemoveSystem(this);
    g_ui = m_previous;
}

UiSystem* UiSystem::Current() {
    return g_ui;
}

void UiSystem::SetScreenSize(glm::ivec2 size) {
    m_screen = glm::max(size, glm::ivec2(1));
}

void UiSystem::SetTextMeasure(TextMeasure measure) {
    m_measure = measure ? std::move(measure) : EstimateText;
    // Cached layouts were measured with the old function, and their keys do not record which one
    // it was.
    m_textLayouts.Clear();
}

const UiLayout& UiSystem::Layout() {
    m_layout.Build(m_world, glm::vec2(m_screen));
    return m_layout;
}

// Answers from the last Build without making a new one, and leaves out untouched when the object
// is not found.
bool UiSystem::ScreenRect(const GameObject& object, UiRect& out) const {
    const UiNode* node = m_layout.Find(object);
    if (node) out = node->rect;
    return node != nullptr;
}

void UiSystem::TouchNormalized(int pointer, TouchPhase phase, float x, float y) {
    Touch(pointer, phase, x * static_cast<float>(m_screen.x), y * static_cast<float>(m_screen.y));
}

void UiSystem::Touch(int pointer, TouchPhase phase, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        static bool told = false;
        if (!told)
            Log::Write(fmt::format("UI: ignored a touch of pointer {} at a position that is not a number", pointer));
        told = true;
        return;
    }
    // Fingers under a full-screen cover are cancelled before this event is handled, so a move or
    // release of one of them then finds no record and does nothing.
    LetGoUnderCover();
    if (phase == TouchPhase::Down) {
        m_focus.Hide();
        Down(pointer, {x, y});
    } else
        MoveOrUp(pointer, phase, {x, y});
    PublishTouch();
}

// The layout is built first because the focus picks its target from the nodes' places. The click
// comes last, after the focus is refreshed, since its listeners may change the scene.
void UiSystem::Navigate(NavMove move) {
    if (Covered()) return;
    Layout();
    const Ref<Button> target(m_focus.Navigate(m_layout, glm::vec2(m_screen), move));
    m_focus.Refresh(m_layout, glm::vec2(m_screen));
    if (target) target->Click();  // its listeners are guarded each
}

void UiSystem::Down(int pointer, glm::vec2 p) {
    // A finger that goes down again without having come up lost its release somewhere.
    if (m_pointers.count(pointer)) MoveOrUp(pointer, TouchPhase::Cancel, p);
    if (ScreenCover* cover = CoverAt(p)) {
        m_pointers[pointer] = {Ref<Widget>(), p, cover};
        cover->Touch(pointer, TouchPhase::Down, p, glm::vec2(m_screen));
        return;
    }
    Layout();
    const UiNode* hit = m_layout.HitTest(p);
    Widget* w = hit ? hit->handler : nullptr;
    // A refused finger is not offered to anything underneath. It is still recorded, with no
    // widget, so it counts as down and its moves do nothing.
    if (w && !w->AcceptsPointer(pointer)) w = nullptr;
    m_pointers[pointer] = {Ref<Widget>(w), p};
    if (w) w->PointerDown(EventFor(*w, pointer, TouchPhase::Down, p, glm::vec2(0.0f)));
}

void UiSystem::MoveOrUp(int pointer, TouchPhase phase, glm::vec2 p) {
    auto it = m_pointers.find(pointer);
    if (it == m_pointers.end()) return;  // a mouse moving with no button held, or a stray release
    const glm::vec2 delta = p - it->second.position;
    it->second.position = p;
    // The owner is copied out before the record is erased, as the iterator is dead after that and
    // the widget's handler may start further changes.
    const Ref<Widget> held = it->second.widget;
    ScreenCover* cover = it->second.cover;
    if (phase != TouchPhase::Move) m_pointers.erase(it);
    if (cover) return cover->Touch(pointer, phase, p, glm::vec2(m_screen));
    Widget* w = held.get();
    if (!w) return;
    Layout();
    // Reachable looks in the layout, so it relies on the Layout() just above to notice an object
    // that has since been switched off.
    if (!Reachable(w)) {
        // Gone from the screen: its moves mean nothing and its release clicks nothing.
        if (phase == TouchPhase::Move) return;
        phase = TouchPhase::Cancel;
    }
    const PointerEvent e = EventFor(*w, pointer, phase, p, delta);
    if (phase == TouchPhase::Move)
        w->PointerMove(e);
    else
        w->PointerUp(e);
}

PointerEvent UiSystem::EventFor(Widget& w, int pointer, TouchPhase phase, glm::vec2 p, glm::vec2 delta) const {
    PointerEvent e;
    e.pointer = pointer;
    e.phase = phase;
    e.position = p;
    e.delta = delta;
    // Without a node the event keeps its default rectangle, scale and inside flag; this can happen
    // on a Cancel for a widget that has left the layout.
    if (const UiNode* node = m_layout.Find(w.gameObject())) {
        e.rect = node->hitRect;
        e.pixelsPerUnit = node->pixelsPerUnit;
        e.inside = Contains(node->hitRect, p);
    }
    return e;
}

bool UiSystem::Reachable(const Widget* w) const {
    return w && w->isActiveAndEnabled() && m_layout.Find(w->gameObject());
}

void UiSystem::DropDeadPointers() {
    // The widget let its fingers go when it was disabled; forget it so a later reactivation
    // does not inherit a finger it never saw go down.
    for (auto& [id, p] : m_pointers)
        if (p.widget && !p.widget->isActiveAndEnabled()) p.widget.Reset();
}

// Searched from the back because later covers lie on top. A full-screen cover takes the finger
// anywhere, others only where they claim the point.
ScreenCover* UiSystem::CoverAt(glm::vec2 p) const {
    for (auto it = m_covers.rbegin(); it != m_covers.rend(); ++it)
        if ((*it)->CoversScreen() || (*it)->Claims(p, glm::vec2(m_screen))) return *it;
    return nullptr;
}

bool UiSystem::Covered() const {
    return std::any_of(m_covers.begin(), m_covers.end(), [](const ScreenCover* c) { return c->CoversScreen(); });
}

bool UiSystem::LetGoUnderCover() {
    if (!Covered()) return false;
    // The ids are gathered first because MoveOrUp erases from m_pointers, which would break a loop
    // running over it. Fingers held by a cover are left alone.
    std::vector<int> held;
    for (const auto& [id, p] : m_pointers)
        if (!p.cover) held.push_back(id);
    for (int id : held) MoveOrUp(id, TouchPhase::Cancel, m_pointers[id].position);
    return !held.empty();
}

void UiSystem::AddCover(ScreenCover* cover) {
    if (cover && std::find(m_covers.begin(), m_covers.end(), cover) == m_covers.end()) m_covers.push_back(cover);
}

// Call this before the cover is destroyed: m_covers and the pointer records hold plain pointers to
// it, and the cancels sent here still call into it.
void UiSystem::RemoveCover(ScreenCover* cover) {
    std::vector<int> held;
    for (const auto& [id, p] : m_pointers)
        if (p.cover == cover) held.push_back(id);
    for (int id : held) MoveOrUp(id, TouchPhase::Cancel, m_pointers[id].position);
    std::erase(m_covers, cover);
}

void UiSystem::PublishTouch() {
    InputSystem* input = InputSystem::Current();
    if (!input) return;
    InputFeed out;
    for (const TouchControl* c : TouchControl::Live()) c->Contribute(out);
    InputFeed& feed = input->touch();
    // Axes fed earlier go back to 0 first, so a control that no longer contributes does not leave
    // its last value behind. Buttons get the same treatment below, while keys are replaced as a
    // whole.
    for (const auto& name : m_fedAxes) feed.axes[name] = 0.0f;
    for (const auto& [name, v] : out.axes) {
        // A steering value of 1.4 is cut to 1, but a "Mouse X" of 12 stays 12.
        feed.axes[name] = IsLookAxis(name) ? v : std::clamp(v, -1.0f, 1.0f);
        m_fedAxes.insert(name);
    }
    feed.keys = out.keys;
    for (const auto& name : m_fedButtons) feed.buttons[name] = false;
    for (const auto& [name, down] : out.buttons) {
        feed.buttons[name] = down;
        m_fedButtons.insert(name);
    }
}

void UiSystem::BeginFrame() {
    DropDeadPointers();
    // A cover that came up since the last finger event (an ad shown by a timer) lets go of the
    // fingers on the widgets under it now, not at their next move.
    if (LetGoUnderCover()) PublishTouch();
}

// The layout and focus are brought up to date even when nothing is painted; clearing the list then
// keeps an old frame from being shown again.
void UiSystem::Render() {
    Layout();
    m_focus.Refresh(m_layout, glm::vec2(m_screen));
    if (!m_paintWanted || m_paintWanted())
        Paint();
    else
        m_list.Clear();
}

void UiSystem::EndFrame() {
    // Copied: FrameDone is ours, but keep the live list out of reach of any change it causes.
    const std::vector<TouchControl*> live = TouchControl::Live();
    for (TouchControl* c : live) c->FrameDone();
    DropDeadPointers();
    // Published after FrameDone, so the next frame's input sees the controls as that call left
    // them.
    PublishTouch();
}

}  // namespace tb
