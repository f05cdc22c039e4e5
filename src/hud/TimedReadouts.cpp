/*
 * Polls TimedLevel::current each frame for coins and fuel, and turns the fuel into a fraction that
 * sets both the bar's right anchor and its colour.
 */
#include "hud/TimedReadouts.h"

#include <algorithm>
#include <cmath>

#include <string>

#include "hud/TimedLevel.h"

namespace tb {

float GaugeFraction(float left, float full) {
    // The negated tests also catch NaN, which fails every ordering comparison. 30 of 40 gives
    // 0.75, and 50 of 40 stops at 1.
    if (!(full > 0) || !std::isfinite(full) || !(left > 0)) return 0.0f;
    return std::min(left / full, 1.0f);
}

void TimedReadouts::Reflect(TypeBuilder<TimedReadouts>& t) {
    t.Field("coinsText", &TimedReadouts::coinsText);
    t.Field("fuelFill", &TimedReadouts::fuelFill);
    t.Field("fuelFillImage", &TimedReadouts::fuelFillImage);
    t.Field("fuelFull", &TimedReadouts::fuelFull);
    t.Field("lowFuel", &TimedReadouts::lowFuel);
    t.Field("fillColor", &TimedReadouts::fillColor);
    t.Field("lowColor", &TimedReadouts::lowColor);
    t.Property<float>("fuelFraction", [](TimedReadouts& r) { return r.fuelFraction(); });
}

void TimedReadouts::Update() {
    const TimedLevel& level = *TimedLevel::current;  // throws MissingReference outside a timed level
    if (coinsText) coinsText->text = m_coinsText.Get(level.CoinsCollected(), [](int c) { return std::to_string(c); });
    if (!fuelFill) return;
    const float left = level.FuelLeft();
    // An unset capacity is taken from the first finite reading above 0 and then kept; a reading of
    // 0 leaves it unset for the next frame.
    if (!(fuelFull > 0) && std::isfinite(left)) fuelFull = left;
    m_fraction = GaugeFraction(left, fuelFull);
    fuelFill->SetAnchors({0, 0}, {m_fraction, 1});
    // Strictly below: with the default threshold, exactly 0.25 still shows fillColor.
    if (fuelFillImage) fuelFillImage->color = m_fraction < lowFuel ? lowColor : fillColor;
}

TB_REGISTER_COMPONENT(TimedReadouts)

}  // namespace tb
