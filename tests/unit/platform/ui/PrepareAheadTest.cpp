// A scene built ahead of its load is laid out before it is live, so that its glyphs can be
// made while a loading screen waits: the lines handed over must be the lines its first frame
// paints, no more (hidden panels, disabled labels) and no fewer.
#include "UiTestSupport.h"

namespace tb::test {
namespace {

// Two canvases, the later-sorted one first in the file; a label in a panel that is off, a
// disabled label, a canvas that is off, a best-fit title that shrinks, a label on a scaled
// object and one under a nested canvas.
const char* kScene = R"({"objects": [
    {"name": "Gone", "active": false, "components": [{"type": "Canvas"}], "children": [
        {"name": "Lost", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "hidden canvas"}]}]},
    {"name": "Over", "components": [{"type": "Canvas", "sortingOrder": 3}], "children": [
        {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [300, 80]},
            {"type": "Text", "text": "A title far too long for its box", "bestFit": true, "fontSize": 60, "shadow": true}]}]},
    {"name": "Under", "components": [{"type": "Canvas"}], "children": [
        {"name": "Coins", "components": [{"type": "RectTransform", "sizeDelta": [600, 120]},
            {"type": "Text", "text": "Coins 0", "alignment": "Left", "fontSize": 50, "bold": true}]},
        {"name": "Big", "scale": [1.5, 1.5, 1], "components": [{"type": "RectTransform", "sizeDelta": [400, 100]},
            {"type": "Text", "text": "PLAY", "fontSize": 40}]},
        {"name": "Off", "active": false, "children": [{"name": "Hidden", "components": [
            {"type": "RectTransform"}, {"type": "Text", "text": "hidden"}]}]},
        {"name": "Muted", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "muted", "enabled": false}]},
        {"name": "Inner", "components": [{"type": "Canvas", "sortingOrder": 9}, {"type": "RectTransform"}], "children": [
            {"name": "Note", "components": [{"type": "RectTransform", "sizeDelta": [500, 60]},
                {"type": "Text", "text": "nested", "fontSize": 30, "wrap": true}]}]}]}]})";

std::vector<UiText> TextsOf(const UiList& list) {
    std::vector<UiText> texts;
    for (std::size_t i = 0; i < list.Size(); ++i)
        if (list[i].kind == UiItem::Kind::Text) texts.push_back(list[i].text);
    return texts;
}

std::string Describe(const UiText& t) {
    return t.text + " at " + std::to_string(t.position.x) + "," + std::to_string(t.position.y) + " size " +
           std::to_string(t.pixelSize) + " style " + std::to_string(static_cast<int>(t.style)) + " align " +
           std::to_string(static_cast<int>(t.align));
}

TEST_F(UiTest, AScenePreparedAheadHandsOverTheLinesItsFirstFrameDraws) {
    for (const glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        ui.SetScreenSize(screen);
        std::vector<UiText> ahead;
        int handovers = 0;
        ui.SetTextPreparer([&](const UiList& lines) {
            ahead = TextsOf(lines);
            ++handovers;
        });
        BuiltScene built = BuildSceneFromText(kScene, "ahead.json", "Ahead", {});
        ASSERT_TRUE(built.ok()) << built.error;
        ui.ScenePrepared(*built.scene);
        EXPECT_EQ(handovers, 1);
        ASSERT_TRUE(built.Link(world)) << built.error;
        world.SwitchScene(std::move(built.scene));
        world.Frame(1.0 / 60);

        std::vector<std::string> want, got;
        for (const UiText& t : TextsOf(ui.LastFrame())) want.push_back(Describe(t));
        for (const UiText& t : ahead) got.push_back(Describe(t));
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        for (const std::string& line : got) {
            EXPECT_EQ(line.find("hidden"), std::string::npos);
            EXPECT_EQ(line.find("muted"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace tb::test
