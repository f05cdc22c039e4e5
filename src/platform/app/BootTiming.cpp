#include "platform/app/BootTiming.h"

#include <fmt/format.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace tb {

namespace {
// As the process's static objects were made, before main().
const BootTiming::Clock::time_point g_processStart = BootTiming::Clock::now();
}  // namespace

bool BootTiming::AcceptsTap(UiSystem& ui) {
    const UiLayout& layout = ui.Layout();
    for (const UiNode& node : layout.nodes()) {
        const auto* button = dynamic_cast<const Button*>(node.widget);
        if (!button || !button->interactable || !node.object || !node.object->activeInHierarchy()) continue;
        const glm::vec2 centre{node.hitRect.x + 0.5f * node.hitRect.width, node.hitRect.y + 0.5f * node.hitRect.height};
        const glm::ivec2 screen = ui.screenSize();
        if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(screen.x) ||
            centre.y >= static_cast<float>(screen.y))
            continue;
        const UiNode* hit = layout.HitTest(centre);
        if (hit && hit->handler == button) return true;
    }
    return false;
}

bool BootTiming::FrameShown(World& world, UiSystem& ui, bool drawn) {
    if (m_tappable) return true;
    const std::string& scene = world.activeScene().name();
    if (!m_firstFrame) {
        if (!drawn) return false;
        m_firstFrame = Clock::now();
        m_startScene = scene;
        return false;
    }
    if (scene == *m_startScene) return false;
    // The frame the scene switched in at its end drew the old one or, still, nothing; its own
    // frames (its starts run in the first) come after it.
    if (++m_handedOverFrames < 2 || !drawn || !AcceptsTap(ui)) return false;
    m_tappable = Clock::now();
    return true;
}

std::string BootTiming::Line(const std::string& scene) const {
    auto ms = [](const std::optional<Clock::time_point>& t) {
        return t ? std::chrono::duration<double, std::milli>(*t - g_processStart).count() : -1.0;
    };
    return fmt::format(
        "boot timing: window and renderer open {:.1f} ms, first frame {:.1f} ms, {} accepts a tap {:.1f} ms",
        ms(m_window), ms(m_firstFrame), scene, ms(m_tappable));
}

}  // namespace tb
