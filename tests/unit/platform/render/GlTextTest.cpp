// Labels drawn by the GL renderer's UI pass: where their ink lands against what MeasureText
// said, and how many draws a canvas of panels and labels costs.
#include <climits>

#include "GlTestSupport.h"
#include "platform/render/Image.h"

namespace tb {
namespace {

using test::Context;
using test::kTestSize;
using test::Luma;

// Runs each test once per graphics API. Draw turns a UI list into a picture and InkOf reduces that
// picture to bounds, so the tests judge pixels that reached the screen instead of the renderer's
// own account of them.
class GlTextTest : public testing::TestWithParam<GraphicsApi> {
protected:
    void SetUp() override {
        // A machine may lack one of the APIs, so a context without a renderer skips the test and
        // prints its problem text. A skip in SetUp also keeps the test body from running with r
        // still null.
        test::GlContext& c = Context(GetParam());
        if (!c.renderer) {
            GTEST_SKIP() << ToString(GetParam()) << ": " << c.problem;
        }
        r = c.renderer.get();
    }

    // The picture of `ui` over black.
    Image Draw(const UiList& ui) {
        // One whole frame per call, read back after EndFrame. Tests that look at Stats()
        // afterwards rely on this being the last frame drawn.
        r->BeginFrame(kTestSize);
        r->RenderOverlay(ui);
        r->EndFrame();
        Image image;
        EXPECT_TRUE(r->ReadPixels(image));
        return image;
    }

    // Half-open bounds: right and bottom lie one past the last inked pixel. With no ink the
    // extremes keep their start values, so check pixels before trusting the box.
    struct Ink {
        int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
        int pixels = 0;
    };
    static Ink InkOf(const Image& image, int threshold = 60) {
        Ink ink;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Faint antialiased edge pixels at or below the threshold do not count, so the box
                // can be slightly tighter than the true coverage.
                if (Luma(image.At(x, y)) > threshold) {
                    ink.left = std::min(ink.left, x);
                    // A single inked pixel at x = 20 gives left 20 and right 21, a width of 1.
                    ink.right = std::max(ink.right, x + 1);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y + 1);
                    ++ink.pixels;
                }
            }
        }
        return ink;
    }

    Renderer* r = nullptr;
};

TEST_P(GlTextTest, InkFillsTheMeasuredBoxWhateverTheAlignment) {
    struct Case {
        const char* text;
        float size;
        FontStyle style;
        TextAlign align;
        float x;
    };
    const Case cases[] = {
        {"Speed 42 km/h", 28, FontStyle::Bold, TextAlign::Left, 20},
        {"WAVE AV", 31.4f, FontStyle::Regular, TextAlign::Right, 300},
        {"Garage", 22, FontStyle::Bold, TextAlign::Center, 160},
        {"Tow 1,250 \xE2\x82\xAC", 18, FontStyle::Regular, TextAlign::Center, 161.5f},
    };
    for (const Case& c : cases) {
        glm::vec2 size = r->MeasureText(c.text, c.size, c.style);
        UiList ui;
        // A black backdrop, so that whatever rises above the threshold must come from the label.
        ui.AddRect({0, 0, 320, 240}, {0, 0, 0, 1});
        ui.AddText({c.text, {c.x, 40.3f}, c.size, {1, 1, 1, 1}, c.style, c.align});
        Ink ink = InkOf(Draw(ui));
        // Finds the left edge from the anchor: a label 100 wide centred on 160 starts at 110, and
        // one right-aligned at 300 starts at 200.
        float left = c.x - (c.align == TextAlign::Center ? size.x * 0.5f : c.align == TextAlign::Right ? size.x : 0);
        // Stops here when nothing was drawn, because the bounds would still be INT_MAX and INT_MIN
        // and the checks below would only add noise.
        ASSERT_GT(ink.pixels, 100) << c.text;
        // Side bearings leave a pixel or two of the box blank at either end, no more.
        EXPECT_GE(ink.left, std::floor(left)) << c.text;
        EXPECT_LE(ink.left, left + 4) << c.text;
        EXPECT_LE(ink.right, std::ceil(left + size.x) + 1) << c.text;
        EXPECT_GE(ink.right, left + size.x - 4) << c.text;
        EXPECT_GE(ink.top, 40) << c.text;
        EXPECT_LE(ink.bottom, 40 + size.y) << c.text;
        // Catches text drawn too small: at size 28 the ink must be more than 16.8 pixels tall.
        EXPECT_GT(ink.bottom - ink.top, 0.6f * c.size) << c.text;
    }
}

TEST_P(GlTextTest, SameSizeWhetherMeasuredHeadlessOrInAWindow) {
    auto headless = CreateNullRenderer();
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        for (const char* text : {"Play", "Coins: 1250", "Level 7 \xE2\x80\x93 the farm", ""}) {
            // Compared exactly, without a tolerance, so both renderers must reach the size by the
            // same arithmetic, for the empty string too.
            EXPECT_EQ(headless->MeasureText(text, 24.5f, style), r->MeasureText(text, 24.5f, style)) << text;
        }
    }
}

TEST_P(GlTextTest, PanelsAndLabelsShareOneDraw) {
    Image picture(2, 2);
    // 2 x 2 pixels of 4 bytes each make 16 bytes, all 255: an opaque white icon.
    picture.rgba.assign(16, 255);
    TextureId icon = r->CreateTexture(picture);
    struct Case {
        const char* what;
        bool withIcon;
        int draws;
    };
    // The icon has its own texture and must stay between its neighbours in drawing order, so it
    // splits the list into three draws: what comes before it, the icon, and what comes after.
    for (const Case& c : {Case{"panels and labels", false, 1}, Case{"an icon between them", true, 3}}) {
        UiList ui;
        ui.AddRect({0, 0, 320, 240}, {0.1f, 0.1f, 0.1f, 1});
        ui.AddText({"Main menu", {10, 10}, 30, {1, 1, 1, 1}, FontStyle::Bold});
        ui.AddRect({10, 60, 200, 40}, {0.2f, 0.5f, 0.2f, 1});
        if (c.withIcon) {
            ui.AddQuad({{220, 60, 40, 40}, {1, 1, 1, 1}, icon});
        }
        ui.AddText({"Play", {20, 65}, 24, {1, 1, 1, 1}});
        // An empty label must not add a draw of its own.
        ui.AddText({"", {20, 65}, 24, {1, 1, 1, 1}});
        ui.AddRect({10, 110, 200, 40}, {0.5f, 0.2f, 0.2f, 1});
        ui.AddText({"Garage \xC3\xA9", {20, 115}, 17, {1, 1, 0, 1}});
        Image image = Draw(ui);
        // This point is inside the green panel (x 10 to 210, y 60 to 100) and well right of
        // "Play". The expected bytes are the colour times 255, rounded: 0.2 gives 51 and 0.5 gives
        // 128.
        EXPECT_EQ(r->Stats().drawCalls, c.draws) << c.what;
        // Flat panels keep their exact colour though they draw from the glyph texture.
        EXPECT_EQ(image.At(150, 90), glm::u8vec4(glm::round(glm::vec4(0.2f, 0.5f, 0.2f, 1) * 255.0f))) << c.what;
        EXPECT_EQ(image.At(300, 200), glm::u8vec4(glm::round(glm::vec4(0.1f, 0.1f, 0.1f, 1) * 255.0f))) << c.what;
    }
    // The renderer belongs to the context and not to this test, so the texture is given back by
    // hand.
    r->DestroyTexture(icon);
}

TEST_P(GlTextTest, LabelsAndPanelsOnALaterAtlasPageDrawLikeTheFirst) {
    // Glyphs this big fill more than a page, so the end of the line and the panel after it
    // draw from a later page than the line's start.
    const char* line = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const float size = 150;
    const glm::vec2 extent = r->MeasureText(line, size, FontStyle::Bold);
    UiList ui;
    ui.AddRect({0, 0, 320, 240}, {0, 0, 0, 1});
    // Anchored so that the line ends at x = 300. Its start falls far off the left side, which
    // leaves only the last glyphs, those from a later page, in the picture.
    ui.AddText({line, {300 - extent.x, 10}, size, {1, 1, 1, 1}, FontStyle::Bold});
    ui.AddRect({10, 200, 100, 30}, {0.2f, 0.5f, 0.2f, 1});
    Image image = Draw(ui);
    EXPECT_GE(r->Stats().drawCalls, 2) << "the line should span atlas pages";
    int inked = 0;
    // Stops at row 190, above the panel that starts at 200, whose green would fail the grey check.
    for (int y = 0; y < 190; ++y) {
        for (int x = 0; x < 320; ++x) {
            glm::u8vec4 p = image.At(x, y);
            if (Luma(p) > 60) {
                ++inked;
                // White text over black stays grey at its edges: coverage is alpha, not colour.
                ASSERT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inked, 2000) << "the last glyphs of the line";
    EXPECT_EQ(image.At(60, 215), glm::u8vec4(glm::round(glm::vec4(0.2f, 0.5f, 0.2f, 1) * 255.0f)));
}

TEST_P(GlTextTest, CharactersTheFontLacksDrawItsMissingGlyphBox) {
    UiList ui;
    ui.AddRect({0, 0, 320, 240}, {0, 0, 0, 1});
    // One character in three UTF-8 bytes, so a single box is expected and not three.
    ui.AddText({"\xE4\xB8\xAD", {100, 100}, 40, {1, 1, 1, 1}});
    Ink ink = InkOf(Draw(ui));
    glm::vec2 size = r->MeasureText("\xE4\xB8\xAD", 40, FontStyle::Regular);
    EXPECT_GT(ink.pixels, 40);
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.right, 100 + size.x + 1);
}

INSTANTIATE_TEST_SUITE_P(Apis, GlTextTest, testing::Values(GraphicsApi::Gl33, GraphicsApi::Gles30),
                         [](const testing::TestParamInfo<GraphicsApi>& api) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // suffixes, and they must be unique within the suite.
                             return api.param == GraphicsApi::Gl33 ? std::string("Gl33") : std::string("Gles30");
                         });

}  // namespace
}  // namespace tb
