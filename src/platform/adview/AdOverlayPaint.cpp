// The simulated ads' pictures: nothing is loaded, everything is drawn from the creative's
// palette with the UI painter's rectangles, circles and lines of text.
#include <algorithm>
#include <cmath>

#include "platform/adview/AdCreative.h"
#include "platform/adview/AdOverlay.h"
#include "platform/adview/AdViewLayout.h"
#include "platform/ui/UiPainter.h"

namespace tb {

namespace {

const Color kWhite(1.0f), kInk(0.1f, 0.1f, 0.12f, 1.0f), kBadge(1.0f, 0.8f, 0.15f, 1.0f);

// The largest size up to `size` at which `text` fits `width`.
float Fit(const UiPainter& p, const std::string& text, float size, FontStyle style, float width) {
    while (size > 6 && p.Measure(text, size, style).x > width) size *= 0.92f;
    // Each pass takes 8% off, so the last step can land a little under 6; text still too wide by
    // then is returned at that size and may run past `width`.
    return size;
}

// Fits the text to 90% of the rectangle's width, so some margin is left at both sides.
// TextAlign::Center handles the horizontal centring about the middle x; the vertical centring is
// worked out here from the measured height.
void Centred(UiPainter& p, const std::string& text, const UiRect& r, float size, const Color& c,
             FontStyle style = FontStyle::Bold) {
    size = Fit(p, text, size, style, r.width * 0.9f);
    // Measured after the fit, since shrunken text is also less tall and the old height would put
    // it off centre.
    const float h = p.Measure(text, size, style).y;
    p.Line({text, {r.x + r.width * 0.5f, r.y + (r.height - h) * 0.5f}, size, c, style, TextAlign::Center});
}

// `at.y` is used as given, so text that Fit shrinks is not centred again in its row.
void Left(UiPainter& p, const std::string& text, glm::vec2 at, float size, const Color& c, FontStyle style,
          float width) {
    p.Line({text, at, Fit(p, text, size, style, width), c, style, TextAlign::Left});
}

// A ridge line across `r`: a column every few pixels from the ridge's height down to the bottom.
void Ridge(UiPainter& p, const UiRect& r, float top, float amplitude, float phase, const Color& c) {
    // Keeps the number of rectangles near 640 at most on wide areas: 2 pixels a column up to 1280
    // wide, 3 pixels up to 1920.
    const float step = std::max(2.0f, std::ceil(r.width / 640.0f));
    for (float x = r.x; x < r.x + r.width; x += step) {
        // Distance is counted in heights of `r`, not widths, so a wider picture shows more hills
        // instead of stretched ones.
        const float t = (x - r.x) / std::max(1.0f, r.height);
        // The two weights add up to 1, so the ridge stays within `amplitude` of `top`.
        const float y = top + amplitude * (0.6f * std::sin(t * 2.7f + phase) + 0.4f * std::sin(t * 6.1f + 2 * phase));
        // The last column is cut to what is left, so it does not stick out past the right edge.
        const float w = std::min(step, r.x + r.width - x);
        p.Rect({x, y, w, r.y + r.height - y}, c);
    }
}

// A smooth disc: the painter's circles are coarse at this size, so one band every two pixels.
void Disc(UiPainter& p, glm::vec2 c, float radius, const Color& colour) {
    // A radius of 10 gives 10 bands of 2 pixels; tiny discs still get two bands.
    const int bands = std::max(2, static_cast<int>(std::ceil(radius)));
    const float h = 2 * radius / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i) {
        // Each band is as wide as the circle at the band's middle. With radius 10 the first has dy
        // = -9, so half = sqrt(100 - 81), about 4.4.
        const float dy = -radius + (static_cast<float>(i) + 0.5f) * h;
        const float half = std::sqrt(std::max(0.0f, radius * radius - dy * dy));
        p.Rect({c.x - half, c.y - radius + static_cast<float>(i) * h, 2 * half, h}, colour);
    }
}

// Sky, sun and two ridges of hills filling `r`; `sunAt` is the sun's place as parts of `r`.
void Landscape(UiPainter& p, const UiRect& r, const AdCreative& ad, glm::vec2 sunAt) {
    // Dividing by kBands - 1 below makes t run from exactly 0 to exactly 1, so the first band is
    // pure skyTop and the last pure skyBottom.
    constexpr int kBands = 24;
    const float band = r.height / kBands;
    for (int i = 0; i < kBands; ++i) {
        const float t = static_cast<float>(i) / (kBands - 1);
        // The height is rounded up so that neighbouring bands overlap instead of leaving hairline
        // gaps: at a height of 140 a band is 5.83 pixels and is drawn 6 tall.
        p.Rect({r.x, r.y + band * static_cast<float>(i), r.width, std::ceil(band)},
               ad.skyTop + (ad.skyBottom - ad.skyTop) * t);
    }
    const glm::vec2 sun{r.x + r.width * sunAt.x, r.y + r.height * sunAt.y};
    const float radius = r.height * 0.1f;
    // The faint halo goes down first, so the solid sun covers its middle.
    Disc(p, sun, radius * 1.6f, Color(glm::vec3(ad.sun), 0.3f));
    Disc(p, sun, radius, ad.sun);
    // Far hills before near ones, as later shapes cover earlier ones. The far ridge stays between
    // 0.47 and 0.63 of the height and the near one between 0.66 and 0.78, so a strip of the far
    // hills shows everywhere.
    Ridge(p, r, r.y + r.height * 0.55f, r.height * 0.08f, 0.4f, ad.farHills);
    Ridge(p, r, r.y + r.height * 0.72f, r.height * 0.06f, 2.1f, ad.nearHills);
}

void Badge(UiPainter& p, const UiRect& r) {
    p.Rounded(r, r.height * 0.22f, kBadge);
    Centred(p, "Ad", r, r.height * 0.62f, kInk);
}

// The advertiser's square with its initial.
void Icon(UiPainter& p, const UiRect& r, const AdCreative& ad) {
    p.Rounded(r, r.width * 0.2f, ad.accent);
    Centred(p, ad.title.substr(0, 1), r, r.height * 0.6f, kWhite);
}

void Action(UiPainter& p, const UiRect& r, const AdCreative& ad) {
    p.Rounded(r, r.height * 0.25f, ad.accent);
    Centred(p, ad.action, r, r.height * 0.4f, kWhite);
}

void Bar(UiPainter& p, const AdCreative& ad, const FullScreenAdLayout& l) {
    const float u = l.unit;
    p.Rect(l.bar, Color(0, 0, 0, 0.62f));
    Icon(p, l.icon, ad);
    Action(p, l.action, ad);
    // The text gets what lies between icon and button, less a gap of 24 units on each side. At
    // 1280x720 without insets the icon ends at 132 and the button starts at 1008, so x = 156 and
    // width = 828.
    const float x = l.icon.x + l.icon.width + 24 * u, width = l.action.x - 24 * u - x;
    Left(p, ad.title, {x, l.bar.y + 30 * u}, 36 * u, kWhite, FontStyle::Bold, width);
    Left(p, ad.tagline, {x, l.bar.y + 82 * u}, 24 * u, Color(0.85f, 0.85f, 0.85f, 1), FontStyle::Regular, width);
}

void Corner(UiPainter& p, const AdCloseState& s, const FullScreenAdLayout& l, bool held) {
    Badge(p, l.badge);
    const float u = l.unit;
    if (!s.countdown.empty()) {
        p.Rounded(l.countdown, l.countdown.height * 0.5f, Color(0, 0, 0, 0.55f));
        Centred(p, s.countdown, l.countdown, 26 * u, kWhite);
    }
    Color face = s.paysOnClose ? Color(0.2f, 0.72f, 0.35f, 1) : kWhite;
    Color ink = s.paysOnClose ? kWhite : kInk;
    // Decided last, so a disabled button looks the same whether or not it pays, and ignores being
    // held.
    if (!s.closeEnabled) {
        face = Color(0.15f, 0.15f, 0.15f, 0.55f);
        ink = Color(1, 1, 1, 0.45f);
    } else if (held) {
        face = Color(glm::vec3(face) * 0.8f, 1);
    }
    p.Rounded(l.close, l.close.height * 0.5f, face);
    Centred(p, s.closeLabel, l.close, 26 * u, ink);
}

// A view's placeholder: the size and place of the SDK's view, with a made-up ad in it.
void Banner(UiPainter& p, const UiRect& r, const AdCreative& ad) {
    // Everything but the one-pixel border is a fraction of the height, so the banner scales as a
    // whole.
    const float h = r.height;
    p.Rect(r, Color(0.55f, 0.55f, 0.58f, 1));
    p.Rect({r.x + 1, r.y + 1, r.width - 2, r.height - 2}, Color(0.97f, 0.97f, 0.96f, 1));
    const UiRect icon{r.x + h * 0.14f, r.y + h * 0.14f, h * 0.72f, h * 0.72f};
    Icon(p, icon, ad);
    const UiRect action{r.x + r.width - h * 1.9f, r.y + h * 0.22f, h * 1.7f, h * 0.56f};
    Action(p, action, ad);
    // For a 320x50 banner at the origin the icon ends at 43 and the button starts at 225, so x =
    // 53 and width = 162.
    const float x = icon.x + icon.width + h * 0.2f, width = action.x - h * 0.2f - x;
    Left(p, ad.title, {x, r.y + h * 0.12f}, h * 0.34f, kInk, FontStyle::Bold, width);
    Left(p, ad.tagline, {x, r.y + h * 0.54f}, h * 0.24f, Color(0.35f, 0.35f, 0.38f, 1), FontStyle::Regular, width);
    // Last, because the badge overlaps the button's top right corner and must lie over it.
    Badge(p, {r.x + r.width - h * 0.62f, r.y, h * 0.62f, h * 0.34f});
}

void MediumRectangle(UiPainter& p, const UiRect& r, const AdCreative& ad) {
    const float u = r.height / 250.0f;  // one dp
    p.Rect(r, Color(0.55f, 0.55f, 0.58f, 1));
    p.Rect({r.x + 1, r.y + 1, r.width - 2, r.height - 2}, Color(0.97f, 0.97f, 0.96f, 1));
    const UiRect picture{r.x + 1, r.y + 1, r.width - 2, 140 * u};
    Landscape(p, picture, ad, {0.82f, 0.45f});  // clear of the headline at the top
    Left(p, ad.headline, {picture.x + 12 * u, picture.y + 12 * u}, 22 * u, kWhite, FontStyle::Bold, r.width - 24 * u);
    Badge(p, {r.x + r.width - 36 * u, r.y + 6 * u, 30 * u, 18 * u});
    const float x = r.x + 12 * u, width = r.width - 24 * u;
    Left(p, ad.title, {x, picture.y + picture.height + 10 * u}, 20 * u, kInk, FontStyle::Bold, width);
    Left(p, ad.tagline, {x, picture.y + picture.height + 38 * u}, 13 * u, Color(0.35f, 0.35f, 0.38f, 1),
         FontStyle::Regular, width);
    // Placed from the bottom edge up: 36 dp tall with 10 dp left below it.
    Action(p, {x, r.y + r.height - 46 * u, width, 36 * u}, ad);
}

}  // namespace

// Has to see each change between showing and not showing, since the full-screen creative is picked
// by counting those changes.
void AdOverlay::Paint(UiPainter& painter, glm::vec2 screen) {
    const auto shown = FullScreen();
    // Counts once as an ad appears, not on every frame, so the picture holds still while the ad is
    // up and the next showing gets the next index.
    if (shown && !m_wasShowing) ++m_shows;
    m_wasShowing = shown.has_value();
    // Views first: a full-screen ad covers them as it covers the game.
    if (const auto r = ViewArea(AdFormat::Banner, screen)) Banner(painter, *r, AdCreativeAt(0));
    if (const auto r = ViewArea(AdFormat::MRec, screen)) MediumRectangle(painter, *r, AdCreativeAt(1));
    if (shown) PaintFullScreen(painter, screen, *shown);
}

void AdOverlay::PaintFullScreen(UiPainter& painter, glm::vec2 screen, const Shown& shown) const {
    // Paint has already counted this showing, so m_shows is at least 1 and the first ad uses index
    // 0.
    const AdCreative& ad = AdCreativeAt(m_shows - 1);
    const FullScreenAdLayout l = FullScreenLayout(screen, m_insets);
    Landscape(painter, {0, 0, screen.x, screen.y}, ad, {0.72f, 0.3f});
    // Fitted once and used for both the shadow and the words, so the two match.
    const float u = l.unit, size = Fit(painter, ad.headline, 76 * u, FontStyle::Bold, l.headlineWidth);
    painter.Line({ad.headline, l.headline + glm::vec2(3 * u), size, Color(0, 0, 0, 0.35f), FontStyle::Bold});
    painter.Line({ad.headline, l.headline, size, kWhite, FontStyle::Bold});
    Bar(painter, ad, l);
    Corner(painter, shown.state, l, CloseHeld());
}

}  // namespace tb
