/*
 * Sets up the renderer's GL objects, builds its programs on demand and frames each picture between
 * BeginFrame and EndFrame. Init must succeed before anything is drawn; the programs wait for the
 * first pass that asks, and the outcome is remembered so that a failure is not tried again.
 * BeginFrame resets the counters and shadow state that the passes share, and EndFrame finishes the
 * scene picture and totals the calls and errors. Read-back and the factory that picks out software
 * drivers are here too.
 */
#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/render/Window.h"
#include "platform/render/detail/GlRendererImpl.h"
#include "platform/render/detail/Shaders.h"

namespace tb {
namespace detail {

GlRenderer::GlRenderer(GraphicsApi api, const RendererOptions& options, bool softwareDriver)
    : m_api(api),
      m_options(options),
      m_res(options.textureSize, options.textureCache),
      m_text(options.regularFont, options.boldFont),
      m_softwareDriver(softwareDriver) {}

// GL ignores the name 0 in these deletes, so this also works after an Init that failed partway.
// The context must still be current, for the programs as well, whose own destructors run after
// this body.
GlRenderer::~GlRenderer() {
    GLuint vaos[] = {m_emptyVao, m_particleVao, m_uiVao};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[] = {m_particleVbo, m_uiVbo, m_instanceUbo};
    glDeleteBuffers(3, buffers);
    ReleaseShadowMap();
    FreeSceneBuffer();
}

bool GlRenderer::Init(std::string& error) {
    // On a context that came back after a loss, the renderer before us deleted names the loss
    // had already taken: the errors that left are not ours.
    while (glGetError() != GL_NO_ERROR) {
    }
    // No program yet: each is built at its first use (UiProgram, ScenePrograms), inside the
    // first frame rather than before it, so the game's start and the timers its first scene
    // sets going (the boot scene's wait) begin that much sooner.
    glGenVertexArrays(1, &m_emptyVao);
    InitBatches();
    // Locations count up from 0 in the order of `attrs`, each a pair of component count and byte
    // offset, so the lists below must follow the shaders' input order: for the UI, `color` is
    // location 2 and `shape` 4.
    auto dynamicArray = [](GLuint& vao, GLuint& vbo, std::initializer_list<std::pair<int, int>> attrs, GLsizei stride) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        GLuint location = 0;
        for (auto [components, offset] : attrs) {
            glEnableVertexAttribArray(location);
            // The vertex array remembers the buffer bound at this moment. Drawing later needs only
            // the vertex array; the passes bind the buffer again just to fill it.
            glVertexAttribPointer(location++, components, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
        }
        glBindVertexArray(0);
    };
    dynamicArray(m_particleVao, m_particleVbo,
                 {{3, offsetof(ParticleVertex, position)},
                  {2, offsetof(ParticleVertex, uv)},
                  {4, offsetof(ParticleVertex, color)}},
                 sizeof(ParticleVertex));
    dynamicArray(m_uiVao, m_uiVbo,
                 {{2, offsetof(UiVertex, position)},
                  {2, offsetof(UiVertex, uv)},
                  {4, offsetof(UiVertex, color)},
                  {2, offsetof(UiVertex, local)},
                  {3, offsetof(UiVertex, shape)}},
                 sizeof(UiVertex));
    // The errors were drained at the top, so whatever is counted now came from this setup.
    CountErrors();
    if (m_stats.glErrors != 0) {
        error = "renderer: GL errors while setting up";
        return false;
    }
    return true;
}

// The first call decides the answer for good: after a failure later calls return false at once,
// with no rebuild and no second log line. A UI program that fails does not change this result.
bool GlRenderer::ScenePrograms() {
    if (!m_programsTried) {
        m_programsTried = true;
        // The UI's too if not yet, so that the compiler is set up once and let go once.
        UiProgram();
        std::string error;
        m_programsBuilt = BuildScenePrograms(error);
        if (!m_programsBuilt) {
            Log::Write(error + "; nothing but the UI is drawn");
        }
        // Every program is built now: the GLSL compiler's own tables (megabytes in Mesa) can go.
        ReleaseShaderCompiler(m_api);
    }
    return m_programsBuilt;
}

// May be called from the overlay or from ScenePrograms, whichever comes first; the other then gets
// the stored result. Uniform locations exist only once the program is linked, so they are looked
// up here.
bool GlRenderer::UiProgram() {
    if (!m_uiTried) {
        m_uiTried = true;
        std::string error;
        m_uiBuilt = m_ui.Build(m_api, "ui", shaders::kUiVertex, shaders::kUiFragment, error);
        if (m_uiBuilt) {
            m_uiScreen = m_ui.Uniform("uScreen");
            m_uiTexture = m_ui.Uniform("uTexture");
            m_uiCoverage = m_ui.Uniform("uCoverage");
        } else {
            Log::Write(error + "; the UI is not drawn");
        }
    }
    return m_uiBuilt;
}

bool GlRenderer::BuildScenePrograms(std::string& error) {
    namespace s = shaders;
    // Stops at the first program that fails, so `error` holds that one's message.
    if (!m_scene.Build(m_api, "scene", s::kSceneVertex, s::kSceneFragment, error) ||
        !m_depth.Build(m_api, "depth", s::kDepthVertex, s::kDepthFragment, error) ||
        !m_sky.Build(m_api, "sky", s::kSkyVertex, s::kSkyFragment, error) ||
        !m_particle.Build(m_api, "particle", s::kParticleVertex, s::kParticleFragment, error)) {
        return false;
    }
    // Both programs read the same binding point, so one bound range of instances can serve either
    // of them.
    if (!m_scene.BindBlock("Instances", s::kInstanceBinding) || !m_depth.BindBlock("Instances", s::kInstanceBinding)) {
        error = "renderer: the scene or depth program has no Instances block";
        return false;
    }
    auto u = [this](const char* name) { return m_scene.Uniform(name); };
    // Filled by position, so this order must match the fields of SceneUniforms. All are GLint, so
    // a swapped pair would still compile and send values to the wrong uniforms.
    m_u = {u("uViewProj"), u("uBaseColor"),  u("uTexture"),    u("uTextureScale"),  u("uUnlit"),
           u("uToLight"),  u("uLightColor"), u("uAmbientSky"), u("uAmbientGround"), u("uEye"),
           u("uFog"),      u("uFogColor"),   u("uShadowMap"),  u("uLightViewProj"), u("uShadow"),
           u("uTrail"),    u("uDirt"),       u("uTrailScale")};
    m_depthViewProj = m_depth.Uniform("uViewProj");
    m_skyInvViewProj = m_sky.Uniform("uInvViewProj");
    m_skyZenith = m_sky.Uniform("uZenith");
    m_skyHorizon = m_sky.Uniform("uHorizon");
    m_skyGround = m_sky.Uniform("uGround");
    m_skyToSun = m_sky.Uniform("uToSun");
    m_skySunColor = m_sky.Uniform("uSunColor");
    m_particleViewProj = m_particle.Uniform("uViewProj");
    return true;
}

TextureId GlRenderer::TargetTexture(TargetId target) const {
    const GlTarget* t = m_res.Target(target);
    return t != nullptr ? t->texture : TextureId::None;
}

glm::ivec2 GlRenderer::TargetSize(TargetId target) const {
    const GlTarget* t = m_res.Target(target);
    return t != nullptr ? t->size : glm::ivec2(0);
}

// The call counter is read before the scene buffer is prepared, so that work counts towards the
// frame. A negative surface size becomes 0, which the overlay and ReadPixels take as nothing to
// draw or read.
void GlRenderer::BeginFrame(glm::ivec2 surface) {
    m_stats = {};
    m_frameStartCalls = g_glCalls;
    m_surface = glm::max(surface, glm::ivec2(0));
    m_shadowValid = false;
    m_sceneOffscreen = PrepareSceneBuffer();
    m_sceneDrawn = false;
}

void GlRenderer::EndFrame() {
    // RenderOverlay resolves as well; this covers a frame that draws no overlay.
    ResolveScene();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_text.EndFrame();
    CountErrors();
    // The counter runs on across frames, so the frame's share is a difference: 1000 at the start
    // and 1250 now gives 250.
    m_stats.glCalls = static_cast<int>(g_glCalls - m_frameStartCalls);
}

// GL may hold several error flags and hands them out one at a time, hence the loop. Only the first
// since the stats were reset is logged: three errors give a count of 3 and one line.
void GlRenderer::CountErrors() {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (m_stats.glErrors++ == 0) {
            Log::Write(fmt::format("renderer: GL error 0x{:x}", e));
        }
    }
}

// `out` is emptied first, so an unknown target or an empty size returns false with no picture in
// it. TargetId::None reads the window.
bool GlRenderer::ReadPixels(Image& out, TargetId target) {
    out = {};
    glm::ivec2 size = m_surface;
    GLuint fbo = 0;
    if (target != TargetId::None) {
        const GlTarget* t = m_res.Target(target);
        if (t == nullptr) {
            return false;
        }
        size = t->size;
        fbo = t->fbo;
    }
    if (size.x <= 0 || size.y <= 0) {
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The window's framebuffer has a back buffer and no colour attachments; a target's has the
    // reverse, so each needs its own read source.
    glReadBuffer(fbo == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Image flipped(size.x, size.y);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, flipped.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads bottom row first; pictures are stored top row first.
    out = Image(size.x, size.y);
    std::size_t row = static_cast<std::size_t>(size.x) * 4;
    // With a height of 3, row 0 of the result comes from row 2 of what GL read, and row 2 from row
    // 0.
    for (int y = 0; y < size.y; ++y) {
        std::copy_n(&flipped.rgba[static_cast<std::size_t>(size.y - 1 - y) * row], row,
                    &out.rgba[static_cast<std::size_t>(y) * row]);
    }
    if (fbo == 0) {
        // The window may have no alpha channel; a screenshot is opaque either way.
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) {
            out.rgba[i] = 255;
        }
    }
    // An error left unread by an earlier call makes this false too, even though `out` is filled.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace detail

// Software drivers are recognised by a substring of the driver's renderer name. When Init fails
// the reason is both logged and left in `error`, and the half-made renderer is destroyed on
// return.
std::unique_ptr<Renderer> CreateGlRenderer(const Window& window, const RendererOptions& options, std::string& error) {
    const std::string& name = window.GlRenderer();
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("SwiftShader") != std::string::npos;
    auto renderer = std::make_unique<detail::GlRenderer>(window.Api(), options, software);
    if (!renderer->Init(error)) {
        Log::Write(error);
        return nullptr;
    }
    return renderer;
}

}  // namespace tb
