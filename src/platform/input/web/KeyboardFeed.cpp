// Keys in the browser build: the page's keydown and keyup events (by physical key, as SDL's
// scancodes are) kept in a table that each frame's feed reads, with the desktop's mapping.
#include <emscripten/html5.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/input/KeyboardFeed.h"

namespace tb {
namespace {

std::map<std::string, bool, std::less<>> g_down;

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    g_down[e->code] = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // The game's keys do not scroll the page; every other key keeps its browser meaning.
    static const char* const kGameKeys[] = {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space"};
    for (const char* k : kGameKeys)
        if (std::strcmp(e->code, k) == 0) return EM_TRUE;
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    g_down.clear();  // a key let go while the page was not looking must not stay held
    return EM_FALSE;
}

bool Down(std::string_view code) {
    auto it = g_down.find(code);
    return it != g_down.end() && it->second;
}

}  // namespace

void FeedKeyboard(InputFeed& feed) {
    static const bool listening = [] {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
        return true;
    }();
    (void)listening;
    auto axis = [](const char* neg1, const char* neg2, const char* pos1, const char* pos2) {
        return (Down(pos1) || Down(pos2) ? 1.0f : 0.0f) - (Down(neg1) || Down(neg2) ? 1.0f : 0.0f);
    };
    feed.axes["Horizontal"] = axis("ArrowLeft", "KeyA", "ArrowRight", "KeyD");
    feed.axes["Vertical"] = axis("ArrowDown", "KeyS", "ArrowUp", "KeyW");
    feed.keys[static_cast<std::size_t>(Key::Q)] = Down("KeyQ");
    feed.keys[static_cast<std::size_t>(Key::E)] = Down("KeyE");
    feed.keys[static_cast<std::size_t>(Key::Space)] = Down("Space");
    feed.keys[static_cast<std::size_t>(Key::R)] = Down("KeyR");
    feed.buttons["cfJ09"] = Down("KeyF");
}

}  // namespace tb
