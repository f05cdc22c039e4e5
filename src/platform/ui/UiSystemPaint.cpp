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

}  // namespace tb
