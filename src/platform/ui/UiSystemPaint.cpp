#include <algorithm>

#include "platform/ui/ScreenCover.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace tb {

void UiSystem::Paint() {
    m_list.Clear();
    UiPainter painter(m_list, m_measure, &m_textLayouts);
    for (const UiNode& node : m_layout.nodes()) {
        const Color tint = node.widget ? node.widget->Tint() : Color(1.0f);
        const UiImage* image = node.image && !node.image->waitingForPicture() ? node.image : nullptr;
        if (image) painter.Panel(node.rect, *image, tint, node.pixelsPerUnit, node.widget && node.widget->pressed());
        // A widget tints its own object's graphic: the Image if there is one, else the label.
        if (const Text* text = node.text)
            painter.Label(node.rect, *text, image ? Color(1.0f) : tint, node.pixelsPerUnit);
        if (node.widget) node.widget->Paint(painter, node.rect, node.pixelsPerUnit);
    }
    PaintFocus(painter);
    for (ScreenCover* cover : m_covers) cover->Paint(painter, glm::vec2(m_screen));
    m_textLayouts.EndFrame();
}

// A gold frame just outside the button, thick enough to read on any of its colours.
void UiSystem::PaintFocus(UiPainter& painter) {
    UiRect r;
    if (!m_focus.Ring(r)) return;
    const float t = std::max(3.0f, 0.006f * static_cast<float>(m_screen.y));
    const float gap = t;
    const Color gold{1.0f, 0.82f, 0.25f, 1.0f};
    const float x0 = r.x - gap - t, y0 = r.y - gap - t, w = r.width + 2 * (gap + t), h = r.height + 2 * (gap + t);
    painter.Rect({x0, y0, w, t}, gold);
    painter.Rect({x0, y0 + h - t, w, t}, gold);
    painter.Rect({x0, y0 + t, t, h - 2 * t}, gold);
    painter.Rect({x0 + w - t, y0 + t, t, h - 2 * t}, gold);
}

// Only the labels: their glyphs are what the scene's first frame would rasterise. Their texts
// are as the scene file sets them; what the scene's code writes at its start is not known yet.
void UiSystem::ScenePrepared(const Scene& next) {
    if (!m_prepareText || (m_paintWanted && !m_paintWanted())) return;
    UiLayout ahead;
    ahead.SetSafeInsets(m_layout.safeInsets());
    ahead.BuildAhead(next, glm::vec2(m_screen));
    UiList list;
    UiPainter painter(list, m_measure);
    for (const UiNode& node : ahead.nodes())
        if (node.text) painter.Label(node.rect, *node.text, Color(1.0f), node.pixelsPerUnit);
    m_prepareText(list);
}

}  // namespace tb
