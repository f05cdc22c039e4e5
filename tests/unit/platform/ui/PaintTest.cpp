/*
 * Checks the items the UI hands over for drawing. The first test calls UiPainter directly on its
 * own list, while the others load a JSON scene, run a frame and read ui.LastFrame(). Item order is
 * paint order, so an index into the list tells both which object was drawn and what lies beneath
 * it. A touch shows in the list read after the next frame.
 */
#include "UiTestSupport.h"
#include "platform/ui/UiPainter.h"

namespace tb::test {
namespace {

// The upper limit is min(width, height) / 2: a radius of 500 on a 50x40 box becomes 40 / 2 = 20,
// while 40 on a 200x80 box sits exactly on the limit and is kept. At the low end 0.5 and -3 both
// end as 0, which means square corners.
TEST(Painter, RoundedRectanglesAreOneQuadWithTheirRadiusClampedToHalfTheShorterSide) {
    const struct {
        UiRect r;
        float radius;
        float drawn;  // the quad's radius
    } cases[] = {{{10, 20, 300, 100}, 20, 20}, {{0, 0, 200, 80}, 40, 40}, {{0, 0, 50, 40}, 500, 20},
                 {{5, 5, 40, 30}, 0, 0},       {{5, 5, 40, 30}, 0.5f, 0}, {{5, 5, 40, 30}, -3, 0}};
    const TextMeasure measure = EstimateText;
    for (const auto& c : cases) {
        // A fresh list per case, so that a size of 1 counts this call's output alone.
        UiList list;
        UiPainter(list, measure).Rounded(c.r, c.radius, Color(1, 0, 0, 0.5f), static_cast<TextureId>(3));
        ASSERT_EQ(list.Size(), 1u) << c.radius;
        const UiQuad& q = list[0].quad;
        EXPECT_EQ(q.rect.x, c.r.x);
        EXPECT_EQ(q.rect.y, c.r.y);
        EXPECT_EQ(q.rect.width, c.r.width);
        EXPECT_EQ(q.rect.height, c.r.height);
        EXPECT_FLOAT_EQ(q.radius, c.drawn) << c.radius;
        EXPECT_EQ(q.texture, static_cast<TextureId>(3));  // the whole picture, corners cut by the radius
        EXPECT_EQ(q.uv.width, 1.0f);
        EXPECT_EQ(q.uv.height, 1.0f);
    }
    // Both calls share one list, so a single size check covers zero width and zero alpha.
    UiList empty;
    UiPainter(empty, measure).Rounded({0, 0, 0, 10}, 4, Color(1));
    UiPainter(empty, measure).Rounded({0, 0, 10, 10}, 4, Color(1, 1, 1, 0));
    EXPECT_EQ(empty.Size(), 0u) << "nothing to see, nothing drawn";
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
    // At this size one canvas unit is one pixel, so the font sizes and box sizes in the JSON can
    // be compared directly with pixel results below.
    ui.SetScreenSize({1920, 1080});
    world.Frame(1.0 / 60);
    const UiList& list = ui.LastFrame();
    std::vector<UiText> texts;
    // Collects the lines in paint order, which here follows the file: index 0 is Left, 1 is Fit,
    // and 2 onwards are the lines of Wrap. At least four texts therefore means that Wrap was
    // broken into two lines or more.
    for (std::size_t i = 0; i < list.Size(); ++i)
        if (list[i].kind == UiItem::Kind::Text) texts.push_back(list[i].text);
    ASSERT_GE(texts.size(), 4u);
    const UiRect left = RectOf("/C/Left");
    EXPECT_EQ(texts[0].align, TextAlign::Left);
    EXPECT_FLOAT_EQ(texts[0].position.x, left.x);
    // The text position is the top of the line, so half the line height is added to reach its
    // middle, which must match the middle of the box.
    EXPECT_NEAR(texts[0].position.y + EstimateText("Ag", 60, FontStyle::Regular).y / 2, Center(left).y, 0.01);
    const UiRect fit = RectOf("/C/Fit");
    EXPECT_LT(texts[1].pixelSize, 60.0f);
    EXPECT_LE(EstimateText(texts[1].text, texts[1].pixelSize, FontStyle::Regular).x, fit.width);
    const UiRect wrap = RectOf("/C/Wrap");
    ASSERT_GE(texts.size(), 4u);
    for (std::size_t i = 2; i < texts.size(); ++i) {
        EXPECT_LE(EstimateText(texts[i].text, 40, FontStyle::Regular).x, wrap.width) << texts[i].text;
        // For right-aligned text position.x is the right edge of the line, not its left, so it
        // equals the right side of the box whatever the line's width.
        EXPECT_FLOAT_EQ(texts[i].position.x, wrap.x + wrap.width);
    }
    EXPECT_FLOAT_EQ(texts[2].position.y, wrap.y);
}

// High comes first in the file but has sorting order 2 against -1 for Low, so file order would
// fail here. The expected sequence is Low's red image, its green child on top, then High's blue
// image.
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
    // Copied before the press, because it serves later as the unshrunk reference for size and
    // centre.
    const UiRect normal = ui.LastFrame()[0].quad.rect;
    EXPECT_EQ(ui.LastFrame()[0].quad.texture, static_cast<TextureId>(7));
    const glm::vec2 p = Center(normal);
    ui.Touch(0, TouchPhase::Down, p.x, p.y);
    world.Frame(1.0 / 60);
    const UiQuad pressed = ui.LastFrame()[0].quad;
    const auto& button = *Obj("/C/B").GetComponent<Button>();
    EXPECT_EQ(pressed.color, button.pressedColor);
    EXPECT_NEAR(pressed.rect.width, normal.width * button.pressedScale, 0.01);
    // The quad shrinks about its own centre, so its width changes but its middle stays under the
    // finger.
    EXPECT_NEAR(Center(pressed.rect).x, p.x, 0.01);
    // The shrunken look does not shrink the target: a release near the edge still clicks.
    ui.Touch(0, TouchPhase::Up, normal.x + 1, normal.y + 1);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"B"});
}

}  // namespace
}  // namespace tb::test
