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
        const UiImage* image = node.image;
        if (image) painter.Panel(node.rect, *image, tint, node.pixelsPerUnit, node.widget && node.widget->pressed());
        // A widget tints its own object's graphic: the Image if there is one, else the label.
        if (const Text* text = node.text)
            painter.Label(node.rect, *text, image ? Color(1.0f) : tint, node.pixelsPerUnit);
        if (node.widget) node.widget->Paint(painter, node.rect, node.pixelsPerUnit);
    }
    for (ScreenCover* cover : m_covers) cover->Paint(painter, glm::vec2(m_screen));
    m_textLayouts.EndFrame();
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
