#include "UiTestSupport.h"
#include "platform/ui/UiPainter.h"

namespace tb::test {
namespace {

float Area(const UiRect& r) {
    return r.width * r.height;
}

// Overlapping by more than rounding: a translucent band would show a seam.
bool Overlap(const UiRect& a, const UiRect& b) {
    const float e = 1e-3f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
}

TEST(Painter, RoundedRectanglesAreDisjointBandsInsideTheRectangle) {
    const struct {
        UiRect r;
        float radius;
    } cases[] = {{{10, 20, 300, 100}, 20}, {{0, 0, 200, 80}, 40}, {{0, 0, 50, 50}, 500}, {{5, 5, 40, 30}, 0}};
    const TextMeasure measure = EstimateText;
    for (const auto& c : cases) {
        UiList list;
        UiPainter(list, measure).Rounded(c.r, c.radius, Color(1, 0, 0, 0.5f));
        float area = 0;
        for (std::size_t i = 0; i < list.Size(); ++i) {
            const UiRect q = list[i].quad.rect;
            EXPECT_GE(q.x, c.r.x - 1e-3f);
            EXPECT_LE(q.x + q.width, c.r.x + c.r.width + 1e-3f);
            EXPECT_GE(q.y, c.r.y - 1e-3f);
            EXPECT_LE(q.y + q.height, c.r.y + c.r.height + 1e-3f);
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(q, list[j].quad.rect)) << i << " and " << j;
            area += Area(q);
        }
        // A rounded rectangle loses (4 - pi) r^2 to its corners; the bands come close to that.
        const float r = std::min(c.radius, std::min(c.r.width, c.r.height) / 2);
        EXPECT_NEAR(area, Area(c.r) - (4 - 3.14159f) * r * r, Area(c.r) * 0.03f) << c.radius;
    }
}

TEST_F(UiTest, LabelsAlignInTheirBoxAndBestFitShrinksToFit) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, R"(
        {"name": "Left", "components": [{"type": "RectTransform", "sizeDelta": [600, 120]},
            {"type": "Text", "text": "Coins", "alignment": "Left", "fontSize": 60}]},
        {"name": "Fit", "components": [{"type": "RectTransform", "sizeDelta": [300, 80]},
            {"type": "Text", "text": "A very long title that cannot fit", "bestFit": true, "fontSize": 60}]},
        {"name": "Wrap", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
            {"type": "Text", "text": "one two three four five six", "wrap": true, "fontSize": 40,
             "alignment": "Right", "verticalAlignment": "Top"}]})") +
         "]}");
    ui.SetScreenSize({1920, 1080});
    world.Frame(1.0 / 60);
    const UiList& list = ui.LastFrame();
    std::vector<UiText> texts;
    for (std::size_t i = 0; i < list.Size(); ++i)
        if (list[i].kind == UiItem::Kind::Text) texts.push_back(list[i].text);
    ASSERT_GE(texts.size(), 4u);
    const UiRect left = RectOf("/C/Left");
    EXPECT_EQ(texts[0].align, TextAlign::Left);
    EXPECT_FLOAT_EQ(texts[0].position.x, left.x);
    EXPECT_NEAR(texts[0].position.y + EstimateText("Ag", 60, FontStyle::Regular).y / 2, Center(left).y, 0.01);
    const UiRect fit = RectOf("/C/Fit");
    EXPECT_LT(texts[1].pixelSize, 60.0f);
    EXPECT_LE(EstimateText(texts[1].text, texts[1].pixelSize, FontStyle::Regular).x, fit.width);
    const UiRect wrap = RectOf("/C/Wrap");
    ASSERT_GE(texts.size(), 4u);
    for (std::size_t i = 2; i < texts.size(); ++i) {
        EXPECT_LE(EstimateText(texts[i].text, 40, FontStyle::Regular).x, wrap.width) << texts[i].text;
        EXPECT_FLOAT_EQ(texts[i].position.x, wrap.x + wrap.width);
    }
    EXPECT_FLOAT_EQ(texts[2].position.y, wrap.y);
}

TEST_F(UiTest, CanvasesAreDrawnBySortingOrderAndChildrenOverParents) {
    Load(R"({"objects": [)" +
         CanvasJson("High", 2, R"({"name": "H", "components": [{"type": "Image", "color": [0, 0, 1, 1]}]})") + "," +
         CanvasJson("Low", -1, R"({"name": "L", "components": [{"type": "Image", "color": [1, 0, 0, 1]}],
            "children": [{"name": "Kid", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 1, 0, 1]}]}]})") +
         "]}");
    world.Frame(1.0 / 60);
    const UiList& list = ui.LastFrame();
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list[0].quad.color, Color(1, 0, 0, 1));
    EXPECT_EQ(list[1].quad.color, Color(0, 1, 0, 1));
    EXPECT_EQ(list[2].quad.color, Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(list[2].quad.rect.width, 1280.0f);  // a canvas fills the screen
}

TEST_F(UiTest, ImagesShowTheirTextureAndAPressedButtonTintsAndShrinks) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("B", 500, 500)) + "]}");
    Obj("/C/B").GetComponent<UiImage>()->SetTexture(static_cast<TextureId>(7));
    world.Frame(1.0 / 60);
    const UiRect normal = ui.LastFrame()[0].quad.rect;
    EXPECT_EQ(ui.LastFrame()[0].quad.texture, static_cast<TextureId>(7));
    const glm::vec2 p = Center(normal);
    ui.Touch(0, TouchPhase::Down, p.x, p.y);
    world.Frame(1.0 / 60);
    const UiQuad pressed = ui.LastFrame()[0].quad;
    const auto& button = *Obj("/C/B").GetComponent<Button>();
    EXPECT_EQ(pressed.color, button.pressedColor);
    EXPECT_NEAR(pressed.rect.width, normal.width * button.pressedScale, 0.01);
    EXPECT_NEAR(Center(pressed.rect).x, p.x, 0.01);
    // The shrunken look does not shrink the target: a release near the edge still clicks.
    ui.Touch(0, TouchPhase::Up, normal.x + 1, normal.y + 1);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"B"});
}

}  // namespace
}  // namespace tb::test
