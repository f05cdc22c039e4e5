/*
 * Connects the simulated network's state to what is on screen and to the fingers touching it. The
 * overlay asks the network afresh on each query, so it holds no copy of which ad is up. A touch is
 * matched to a spot on the way down and again on the way up, and only a matching pair reaches the
 * network as a close or a click.
 */
#include "platform/adview/AdOverlay.h"

#include <fmt/format.h>

#include "platform/adview/AdViewLayout.h"

namespace tb {

std::optional<AdOverlay::Shown> AdOverlay::FullScreen() const {
    const auto show = m_network.onShow();
    if (!show) return std::nullopt;
    return Shown{show->format, CloseStateFor(show->format, show->remaining)};
}

bool AdOverlay::Draws(AdFormat view) const {
    if (IsFullScreen(view)) return false;
    const SimulatedAdNetwork::ViewState s = m_network.View(view);
    // A real SDK draws nothing until the view has content.
    return s.created && s.visible && s.loaded;
}

std::optional<UiRect> AdOverlay::ViewArea(AdFormat view, glm::vec2 screen) const {
    if (!Draws(view)) return std::nullopt;
    return ViewRect(view, m_network.View(view).position, screen);
}

bool AdOverlay::CoversScreen() const {
    return m_network.onShow().has_value();
}

bool AdOverlay::Claims(glm::vec2 p, glm::vec2 screen) const {
    return SpotAt(p, screen).has_value();
}

std::optional<AdOverlay::Spot> AdOverlay::SpotAt(glm::vec2 p, glm::vec2 screen) const {
    // A full-screen ad takes every point, so the views beneath it cannot be hit; whatever is not
    // the close button counts as the ad itself.
    if (CoversScreen()) return Contains(FullScreenLayout(screen, m_insets).close, p) ? Spot::Close : Spot::Ad;
    // The medium rectangle is drawn after the banner, so it is the one on top where they meet.
    if (auto r = ViewArea(AdFormat::MRec, screen); r && Contains(*r, p)) return Spot::MRec;
    if (auto r = ViewArea(AdFormat::Banner, screen); r && Contains(*r, p)) return Spot::Banner;
    return std::nullopt;
}

void AdOverlay::Touch(int pointer, TouchPhase phase, glm::vec2 p, glm::vec2 screen) {
    if (phase == TouchPhase::Down) {
        // A finger that lands off the ads is not recorded, so its later release is ignored even
        // over an ad.
        if (auto spot = SpotAt(p, screen)) m_fingers[pointer] = *spot;
        return;
    }
    if (phase == TouchPhase::Move) return;
    const auto it = m_fingers.find(pointer);
    if (it == m_fingers.end()) return;
    const Spot spot = it->second;
    // Forgotten however the touch ended; an ending other than Up presses nothing.
    m_fingers.erase(it);
    if (phase == TouchPhase::Up) Release(spot, p, screen);
}

// A press counts where the finger went down and came up on the same spot, as a button's does.
void AdOverlay::Release(Spot spot, glm::vec2 p, glm::vec2 screen) {
    const auto now = SpotAt(p, screen);
    // An empty result differs from every spot, so lifting off the ads cancels the press. So does
    // an ad that appeared or went away under the finger.
    if (now != spot) return;
    switch (spot) {
        case Spot::Close:
            // Checked at release: a press begun just before the countdown ran out counts if the
            // finger lifts after it.
            if (const auto shown = FullScreen(); shown && shown->state.closeEnabled) m_network.Close();
            break;
        case Spot::Ad:
            m_network.Click();
            break;
        case Spot::Banner:
            m_network.ClickView(AdFormat::Banner);
            break;
        case Spot::MRec:
            m_network.ClickView(AdFormat::MRec);
            break;
    }
}

// Several fingers may be down at once; one that began on the close button is enough, even if it
// has since slid off.
bool AdOverlay::CloseHeld() const {
    for (const auto& [id, spot] : m_fingers)
        if (spot == Spot::Close) return true;
    return false;
}

std::string AdOverlay::Describe(glm::vec2) const {
    if (const auto show = m_network.onShow()) return fmt::format("the {} ad on show", AdFormatName(show->format));
    return "the banner or medium rectangle ad";
}

}  // namespace tb
