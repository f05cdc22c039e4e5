// Labels keep their layout between frames: an unchanged frame measures nothing, and any
// changed input shows in the very frame it changed.
#include <functional>

#include "UiTestSupport.h"
#include "platform/ui/Text.h"

namespace tb::test {
namespace {

// Loads one wrapped label and swaps in a text measure that counts its calls, so a test can tell a
// reused layout from a new one.
class TextLayouts : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Start();
    }
    // Kept apart from SetUp so that a test can return to the same starting state between cases,
    // the screen size included, as one of the cases changes it.
    void Start() {
        ui.SetScreenSize({1280, 720});
        ui.SetTextMeasure([this](const std::string& t, float px, FontStyle s) {
            ++measured;
            return EstimateText(t, px, s);
        });
        Load(R"({"objects": [)" + CanvasJson("C", 0, R"(
            {"name": "L", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
                {"type": "Text", "text": "one two three four", "wrap": true, "fontSize": 40}]})") +
             "]}");
        // The first frame lays the label out, so tests begin with a layout already stored.
        world.Frame(1.0 / 60);
    }
    // Returns copies, so a result taken before a change can still be compared after the next
    // frame.
    std::vector<UiText> Texts() {
        std::vector<UiText> out;
        const UiList& list = ui.LastFrame();
        for (std::size_t i = 0; i < list.Size(); ++i)
            if (list[i].kind == UiItem::Kind::Text) out.push_back(list[i].text);
        return out;
    }
    // Looked up on every call, since Start loads the scene anew and a stored reference would not
    // survive that.
    Text& Label() { return *Obj("/C/L").GetComponent<Text>(); }
    int measured = 0;
};

TEST_F(TextLayouts, AnUnchangedFrameMeasuresNothingAndDrawsTheSame) {
    const std::vector<UiText> before = Texts();
    ASSERT_FALSE(before.empty());
    // Drops the calls made during set-up, leaving only those of the coming frame.
    measured = 0;
    world.Frame(1.0 / 60);
    EXPECT_EQ(measured, 0);
    const std::vector<UiText> after = Texts();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].text, before[i].text);
        EXPECT_EQ(after[i].position, before[i].position);
        EXPECT_EQ(after[i].pixelSize, before[i].pixelSize);
    }
}

// Each case changes one input, runs a single frame and compares the lines before and after. A
// layout kept from the old input would fail the case.
TEST_F(TextLayouts, EachChangedInputShowsInTheSameFrame) {
    const struct {
        const char* what;
        std::function<void()> change;
        // Gets the lines from before and after the change. Halving the font size from 40 to 20,
        // for example, must halve the first line's pixel size, while the wider rectangle must
        // bring the wrapped lines back to one.
        std::function<bool(const std::vector<UiText>& before, const std::vector<UiText>& after)> shows;
    } cases[] = {
        {"text", [this] { Label().text = "fresh"; },
         [](const auto&, const auto& v) { return v.size() == 1 && v[0].text == "fresh"; }},
        {"font size", [this] { Label().fontSize = 20; },
         [](const auto& was, const auto& v) { return !v.empty() && v[0].pixelSize == was[0].pixelSize / 2; }},
        {"wrap", [this] { Label().wrap = false; },
         [](const auto&, const auto& v) { return v.size() == 1 && v[0].text == "one two three four"; }},
        {"rectangle",
         [this] {
             Obj("/C/L").GetComponent<RectTransform>()->SetSizeDelta({2000, 200});
         },
         [](const auto&, const auto& v) { return v.size() == 1; }},
        {"screen size",
         [this] {
             ui.SetScreenSize({640, 360});
         },
         [](const auto& was, const auto& v) { return !v.empty() && v[0].pixelSize < was[0].pixelSize; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        const std::vector<UiText> before = Texts();
        // Several cases expect exactly one line afterwards, which would prove nothing if the label
        // had started with one.
        ASSERT_GT(before.size(), 1u);  // wrapped to start with
        c.change();
        world.Frame(1.0 / 60);
        EXPECT_TRUE(c.shows(before, Texts()));
    }
}

TEST_F(TextLayouts, AHiddenLabelIsMeasuredAgainWhenItReturns) {
    Obj("/C/L").SetActive(false);
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Texts().empty());
    // The text changes while the label is hidden, so showing the old layout on return would be
    // wrong.
    Label().text = "back";
    Obj("/C/L").SetActive(true);
    // Reset after the hidden frame, so that the count belongs to the frame in which the label
    // comes back.
    measured = 0;
    world.Frame(1.0 / 60);
    EXPECT_GT(measured, 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].text, "back");
}

}  // namespace
}  // namespace tb::test
