#pragma once
// Hidden windows with a renderer for the picture tests, one per graphics API, opened on first
// use and kept for the whole run (contexts are slow to make under a software rasteriser).
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/render/CameraMath.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace tb {

inline void PrintTo(GraphicsApi api, std::ostream* os) {
    *os << ToString(api);
}

}  // namespace tb

namespace tb::test {

struct GlContext {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string problem;  // why there is no renderer

    GlContext() = default;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext() {
        // The renderer's GL objects belong to this window's context, which may not be current.
        if (window) {
            window->MakeCurrent();
        }
        renderer.reset();
    }
};

inline constexpr glm::ivec2 kTestSize{320, 240};

// Nothing usable when there is no display; tests then skip with `problem`.
inline GlContext& Context(GraphicsApi api, glm::ivec2 size = kTestSize) {
    // Never destroyed: closing the last context unloads the GL driver, and the driver's own
    // leftovers would then show up in the leak check as allocations of an unknown library.
    static auto* contexts = new std::map<std::tuple<GraphicsApi, int, int>, GlContext>();
    auto [it, fresh] = contexts->try_emplace({api, size.x, size.y});
    GlContext& c = it->second;
    if (!fresh) {
        if (c.window) {
            c.window->MakeCurrent();
        }
        return c;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        c.problem = "no X display: run the GL tests under xvfb-run";
        return c;
    }
    WindowOptions options;
    options.title = "render test";
    options.size = size;
    options.hidden = true;
    options.vsync = false;
    options.resizable = false;
    options.api = api;
    c.window = Window::Open(options, c.problem);
    if (c.window) {
        c.renderer = CreateGlRenderer(*c.window, {}, c.problem);
    }
    return c;
}

// Where a world point lands in a picture (rows top to bottom).
inline glm::ivec2 ToPixel(const glm::mat4& viewProj, glm::vec3 world, glm::ivec2 size) {
    glm::vec4 clip = viewProj * glm::vec4(world, 1.0f);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(size.x)),
            static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(size.y))};
}

inline int Luma(glm::u8vec4 c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

}  // namespace tb::test
