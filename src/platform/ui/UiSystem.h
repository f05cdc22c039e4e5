#pragma once
// The UI's engine system: lays out the live canvases for the screen, routes fingers to
// widgets and builds the overlay the renderer draws last.
//
// What the app does:
//   UiSystem ui(world);                       // after the InputSystem, if any
//   ui.SetScreenSize({w, h});                 // the drawable size, whenever it changes
//   ui.SetTextMeasure(...);                   // optional: the renderer's MeasureText
//   ui.Touch(id, phase, x, y);                // each finger / mouse event, drawable pixels
//   renderer.RenderOverlay(ui.LastFrame());   // after the world's Render step
//   ui.SetPaintWanted(...);                   // optional: skip painting what nobody draws
// Headless, the screen stays at its default of 1280x720 unless set.
//
// Finger events are handled at once, between frames, as the window reports them: a click runs
// its listeners there, and the touch feed of the input layer is rebuilt there and at the end of
// every frame, so the next frame's input sees it whatever order the systems run in.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/UiList.h"
#include "platform/scene/World.h"
#include "platform/ui/TextLayoutCache.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiTypes.h"

namespace tb {

class Button;
class ScreenCover;
class Slider;
class TouchButton;
class Widget;

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    static UiSystem* Current();

    void SetScreenSize(glm::ivec2 size);
    glm::ivec2 screenSize() const { return m_screen; }
    // Pixels at each edge a notched phone covers; edge-anchored widgets keep clear of them.
    void SetSafeInsets(const UiInsets& insets) { m_layout.SetSafeInsets(insets); }
    const UiInsets& safeInsets() const { return m_layout.safeInsets(); }
    // Empty: a built-in estimate of DejaVu Sans.
    void SetTextMeasure(TextMeasure measure);
    // Asked at each Render: false lays out (fingers and scripts read the layout) but paints
    // nothing, leaving LastFrame() empty. Empty: always painted.
    void SetPaintWanted(std::function<bool()> wanted) { m_paintWanted = std::move(wanted); }
    // Hears the text lines of a scene built ahead of its load, laid out for this screen
    // (the renderer's PrepareText). Empty: nothing is laid out ahead.
    void SetTextPreparer(std::function<void(const UiList&)> prepare) { m_prepareText = std::move(prepare); }

    // A finger (id 0 and up) or the mouse (kMousePointer) at drawable pixels, y down.
    void Touch(int pointer, TouchPhase phase, float x, float y);
    // The same with coordinates 0..1 of the screen, as SDL reports fingers.
    void TouchNormalized(int pointer, TouchPhase phase, float x, float y);
    int fingersDown() const { return static_cast<int>(m_pointers.size()); }

    // A key or pad move in the menus (UiFocus.h), handled at once like a finger: a press or
    // back clicks its button there. Nothing while a full-screen cover is up.
    void Navigate(NavMove move);
    const UiFocus& focus() const { return m_focus; }

    // Rebuilds the layout now (done before every finger event and every Render).
    const UiLayout& Layout();
    // Where the last layout put an object (screen pixels, y down); false if it is not on a
    // live canvas or is inactive.
    bool ScreenRect(const GameObject& object, UiRect& out) const;

    // A press at the button's centre, through the finger path. Empty on a click, else why not.
    std::string Press(Button& button);
    // A finger at the slider's spot for `value`; empty when it reached the slider.
    std::string Slide(Slider& slider, float value);
    // A finger's tap on a touch control (down, then up at once): a tapped key goes to the
    // input layer as on a real press. Empty on success, else why the finger missed it.
    std::string Tap(TouchButton& control);

    const UiList& LastFrame() const { return m_list; }

    // Covers are painted over every canvas and take fingers first (ScreenCover.h); later
    // ones are on top. Removing a cover cancels the fingers it holds.
    void AddCover(ScreenCover* cover);
    void RemoveCover(ScreenCover* cover);

    void BeginFrame() override;
    void Render() override;
    void EndFrame() override;
    void ScenePrepared(const Scene& next) override;

private:
    struct Pointer {
        Ref<Widget> widget;
        glm::vec2 position{0.0f};
        ScreenCover* cover = nullptr;  // set when a cover claimed the finger
    };
    void Down(int pointer, glm::vec2 p);
    void MoveOrUp(int pointer, TouchPhase phase, glm::vec2 p);
    PointerEvent EventFor(Widget& w, int pointer, TouchPhase phase, glm::vec2 p, glm::vec2 delta) const;
    bool Reachable(const Widget* w) const;
    void DropDeadPointers();
    ScreenCover* CoverAt(glm::vec2 p) const;
    bool Covered() const;    // a full-screen cover is up
    bool LetGoUnderCover();  // true if it let any go
    void PublishTouch();
    std::string Blocker(glm::vec2 p) const;
    void Paint();
    void PaintFocus(UiPainter& painter);

    World& m_world;
    glm::ivec2 m_screen{1280, 720};
    TextMeasure m_measure;
    std::function<bool()> m_paintWanted;
    std::function<void(const UiList&)> m_prepareText;
    UiLayout m_layout;
    TextLayoutCache m_textLayouts;
    UiList m_list;
    UiFocus m_focus;
    std::map<int, Pointer> m_pointers;
    std::vector<ScreenCover*> m_covers;
    std::set<std::string, std::less<>> m_fedAxes, m_fedButtons;
    UiSystem* m_previous = nullptr;
};

}  // namespace tb
