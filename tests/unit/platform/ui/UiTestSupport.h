/*
 * Turns JSON scene text into a running world that tests can touch by pixel and question by object
 * path. Loading builds, links and switches to the scene and runs one frame; a touch then reaches a
 * button, whose event calls the probe, which adds its object's name to one list. That list, the
 * clock and the log outlive a single test, so the fixture resets them before each one.
 */
#pragma once
// A world with input and UI systems, scenes from JSON text, and a probe component whose
// operations count the calls scene events make.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeInfo.h"
#include "platform/time/Time.h"
#include "platform/ui/Ui.h"

namespace tb::test {

// A static inside an inline function is one object for the whole program, so the probe and the
// tests share it across source files.
inline std::vector<std::string>& Clicks() {
    static std::vector<std::string> calls;
    return calls;
}

class UiProbe : public Component {
    TB_COMPONENT_TYPE(UiProbe)
public:
    // Registers the name that scene events use in "UiProbe.Hit"; renaming it here breaks the JSON.
    static void Reflect(TypeBuilder<UiProbe>& t) { t.Op("Hit", &UiProbe::Hit); }
    void Hit() { Clicks().push_back(gameObject().name()); }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Clicks().clear();
        Log::SetEcho(false);
        Log::ResetCounts();
    }
    // A failed ASSERT returns from Load only; the calling test carries on.
    void Load(const std::string& json) {
        BuiltScene built = BuildSceneFromText(json, "ui.json", "Test", {});
        ASSERT_TRUE(built.ok()) << built.error;
        ASSERT_TRUE(built.Link(world)) << built.error;
        world.SwitchScene(std::move(built.scene));
        world.Frame(1.0 / 60);
    }
    // Throws on a wrong path, so the failure names the object instead of dereferencing null.
    GameObject& Obj(const std::string& path) {
        GameObject* o = world.Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    UiRect RectOf(const std::string& path) {
        // Lays out again first, so changes made since the last frame count.
        ui.Layout();
        UiRect r;
        EXPECT_TRUE(ui.ScreenRect(Obj(path), r)) << path << " is not laid out";
        return r;
    }
    glm::vec2 CentreOf(const std::string& path) { return Center(RectOf(path)); }
    void Tap(int finger, glm::vec2 p) {
        ui.Touch(finger, TouchPhase::Down, p.x, p.y);
        ui.Touch(finger, TouchPhase::Up, p.x, p.y);
    }

    // Declared before the two systems built on it, so it is constructed first and destroyed last.
    World world;
    InputSystem input{world};
    UiSystem ui{world};
};

// A full-screen canvas of a given sorting order holding `children` (JSON objects).
inline std::string CanvasJson(const std::string& name, int order, const std::string& children) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Canvas", "sortingOrder": )" + std::to_string(order) +
           R"(}], "children": [)" + children + "]}";
}

// A button with a probe listener, centred at (x, y) canvas units from the bottom-left.
inline std::string ButtonJson(const std::string& name, float x, float y, float w = 200, float h = 120,
                              const std::string& extra = "") {
    // The extra text lands inside the Button component after onClick, so it must begin with a
    // comma. The result must end in the object's closing brace, which a caller may drop to append
    // children.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(],
         "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + R"(]},
        {"type": "Image"}, {"type": "UiProbe"},
        {"type": "Button", "onClick": [{"target": ".", "call": "UiProbe.Hit"}])" +
           extra + "}]}";
}

}  // namespace tb::test
