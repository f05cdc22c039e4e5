// A software driver (Mesa's llvmpipe) compiles machine code for a program at its first draw
// under each set of state: the first frame of a scene with sky, shadows and solid and
// see-through meshes spent some 25 ms of a 1280x720 frame on it, after some 10 ms building the
// scene's programs. Building them and drawing each pass once, with the states the passes use,
// into one pixel of the window's picture (which the next frame drawn paints over, and nothing
// shows before it) does that work while a loading screen waits.
#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/detail/GlRendererImpl.h"

namespace tb::detail {
namespace {

// A picture sampled as the pattern textures are: repeating, with all its levels.
GLuint SmallPattern() {
    Image image(4, 4);
    std::fill(image.rgba.begin(), image.rgba.end(), std::uint8_t{255});
    return UploadTexture(image, true);
}

}  // namespace

void GlRenderer::Prewarm() {
    if (m_prewarmed) {
        return;
    }
    m_prewarmed = true;
    if (!ScenePrograms()) {
        return;
    }
    const MeshId box = m_res.CreateMesh(meshes::Box(glm::vec3(1.0f)));
    const GlMesh* mesh = m_res.Mesh(box);
    const GLuint pattern = SmallPattern();
    MaterialDesc seeThrough;
    seeThrough.baseColor.a = 0.5f;
    // Plain and patterned, each solid and see-through: the samplers and blending a variant
    // depends on.
    const GlMaterial materials[] = {{MaterialDesc{}, m_res.White(), 1},
                                    {MaterialDesc{}, pattern, 2},
                                    {seeThrough, m_res.White(), 3},
                                    {seeThrough, pattern, 4}};
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 3.0f));  // ahead of the eye
    m_opaque.clear();
    m_transparent.clear();
    m_casters.clear();
    std::uint32_t seq = 0;
    for (const GlMaterial& m : materials) {
        // Radius large enough that no frustum leaves it out.
        QueuedItem q{mesh, &m, &model, glm::vec3(0.0f), 1e6f, m.texture, m.order, seq++};
        (m.desc.IsTransparent() ? m_transparent : m_opaque).push_back(q);
    }
    m_casters.push_back(m_opaque.front());
    ViewDesc view;
    view.view = glm::mat4(1.0f);
    view.projection = glm::perspectiveLH_NO(1.0f, 1.0f, 0.1f, 10.0f);
    view.viewport = {0, 0, 1, 1};
    view.clear = ClearMode::Sky;
#if defined(__EMSCRIPTEN__)
    // A page shows whatever a frame drew to the canvas, and the still frame this runs in draws
    // nothing else: warm into a pixel of its own there, not onto a cleared canvas.
    const TargetId target = m_res.CreateTarget({1, 1});
    view.target = target;
#endif
    const Environment kept = m_env;
    m_env.light.shadows = true;
    // With shadows set off no map is made only to warm its pass.
    const bool shadows = m_quality.shadows;
    DrawQueued(view, {Particle{glm::vec3(0.0f, 0.0f, 2.0f)}}, shadows, shadows && EnsureShadowMap());
    m_env = kept;
#if defined(__EMSCRIPTEN__)
    m_res.DestroyTarget(target);
#endif
    m_opaque.clear();
    m_transparent.clear();
    m_casters.clear();
    glDeleteTextures(1, &pattern);
    m_res.DestroyMesh(box);
}

}  // namespace tb::detail
