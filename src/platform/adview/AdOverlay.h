#pragma once
// The simulated network's ads as the player sees them in a window: the full-screen ad on show
// covers everything (an "Ad" badge, a painted picture, the advertiser's strip, a countdown and
// a close button that calls Close() when the countdown allows), and a banner or medium
// rectangle that is shown draws as a placeholder box at its position. It is a ScreenCover of
// the UI system, so it is painted over every canvas and takes the fingers it covers: nothing
// under a full-screen ad is pressed.
//
// Headless runs make none, so scripts there see no change: they finish ads with `ads finish`.
#include <map>
#include <optional>
#include <string>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/adview/AdCloseState.h"
#include "platform/ui/ScreenCover.h"

namespace tb {

class AdOverlay final : public ScreenCover {
public:
    explicit AdOverlay(SimulatedAdNetwork& network) : m_network(network) {}
    // The screen edges a notch covers: the ad's own controls stay clear of them.
    void SetSafeInsets(const UiInsets& insets) { m_insets = insets; }

    // The full-screen ad on show and its corner, as drawn now; nullopt when none is on show.
    struct Shown {
        AdFormat format = AdFormat::Interstitial;
        AdCloseState state;
    };
    std::optional<Shown> FullScreen() const;
    // Is the banner or medium rectangle drawn (created, shown and filled)?
    bool Draws(AdFormat view) const;
    std::optional<UiRect> ViewArea(AdFormat view, glm::vec2 screen) const;

    bool CoversScreen() const override;
    bool Claims(glm::vec2 p, glm::vec2 screen) const override;
    void Touch(int pointer, TouchPhase phase, glm::vec2 p, glm::vec2 screen) override;
    void Paint(UiPainter& painter, glm::vec2 screen) override;
    std::string Describe(glm::vec2 p) const override;

private:
    enum class Spot { Close, Ad, Banner, MRec };
    std::optional<Spot> SpotAt(glm::vec2 p, glm::vec2 screen) const;
    void Release(Spot spot, glm::vec2 p, glm::vec2 screen);
    bool CloseHeld() const;
    void PaintFullScreen(UiPainter& painter, glm::vec2 screen, const Shown& shown) const;

    SimulatedAdNetwork& m_network;
    UiInsets m_insets;
    std::map<int, Spot> m_fingers;  // where each finger the overlay holds went down
    int m_shows = 0;                // full-screen ads seen so far: each new one shows the next creative
    bool m_wasShowing = false;
};

}  // namespace tb
