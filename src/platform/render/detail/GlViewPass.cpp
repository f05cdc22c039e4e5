// One camera's picture: surface and clear, sky, opaque items sorted by material and mesh,
// transparent items back to front, then particles. Equal neighbours in either order are one
// instanced draw (GlBatches.cpp).
#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "platform/render/detail/Frustum.h"
#include "platform/render/detail/GlRendererImpl.h"

namespace tb::detail {
namespace {

// The columns are the images of the three axes, and the longest gives the factor for a bounding
// radius: scales of 1, 2 and 3 give 3. Comparing squared lengths leaves a single square root.
float MaxScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

}  // namespace

// Sorts the items into queues, then draws them. The queues keep pointers to the matrices in the
// list, so the list must stay unchanged until DrawQueued returns.
void GlRenderer::RenderView(const ViewDesc& view, const DrawList& list) {
    if (view.target != TargetId::None && m_res.Target(view.target) == nullptr) {
        m_stats.skippedItems += static_cast<int>(list.items.size());
        return;
    }
    ++m_stats.views;
    // A view may use shadows without rendering them: it then samples the map left by an earlier
    // view. Only a view that renders them creates the map, on first need.
    const bool shadows = m_env.light.shadows && m_quality.shadows && view.shadows != ViewShadows::Off;
    const bool renderShadows = shadows && view.shadows == ViewShadows::Render && EnsureShadowMap();
    QueueItems(list, view.projection * view.view, glm::vec3(glm::inverse(view.view)[3]), renderShadows);
    DrawQueued(view, list.particles, shadows, renderShadows);
}

void GlRenderer::DrawQueued(const ViewDesc& view, const std::vector<Particle>& particles, bool shadows,
                            bool renderShadows) {
    // Casters count even when no item is visible, because the map they fill can serve later views.
    const bool drawn = view.clear == ClearMode::Sky || !m_opaque.empty() || !m_transparent.empty() ||
                       !m_casters.empty() || !particles.empty();
    if (!drawn || !ScenePrograms()) {
        // A clear alone needs no program.
        m_stats.skippedItems += drawn ? static_cast<int>(m_opaque.size() + m_transparent.size()) : 0;
        // Binding the surface also clears it, and leaves the scissor test on, hence the next line.
        BindSurface(view);
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const glm::mat4 viewProj = view.projection * view.view;
    const glm::vec3 eye = glm::inverse(view.view)[3];
    ClearBatches();
    // Must come before the batches are built, as it removes casters outside the light's box and
    // sorts the rest by mesh.
    if (renderShadows) {
        FitShadowMap(view.view);
    }
    // All three queues share one batch list, and each call returns the end of its range. With 3
    // caster, 5 opaque and 2 transparent batches, casters is 3 and opaque is 8, so the passes draw
    // 0 to 3, 3 to 8 and 8 to 10.
    const std::size_t casters = AddBatches(m_casters, false, false);
    const std::size_t opaque = AddBatches(m_opaque, true, true);
    AddBatches(m_transparent, true, true);
    UploadInstances();
    // Drawn before the surface is bound, because the shadow pass sets its own framebuffer and
    // viewport and turns the scissor off.
    if (renderShadows) {
        RenderShadowMap(casters);
    }
    BindSurface(view);
    if (view.clear == ClearMode::Sky) {
        DrawSky(viewProj);
    }
    // Flipping which winding counts as front (rather than which side is culled) also keeps
    // gl_FrontFacing right for double-sided lighting under a mirrored projection.
    bool inverted = view.invertCulling || InvertCulling();
    // Set in full here, since the shadow pass and the sky both leave culling off and the sky also
    // turns off the depth test.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(inverted ? GL_CCW : GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The map may have been released or never drawn, so wanting shadows is not enough to sample
    // it.
    SetSceneFrame(viewProj, eye, shadows && m_shadowValid);
    DrawBatches(casters, opaque);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so the surface gathers coverage: alpha 0.5 over 0
    // leaves 0.5, where the colour factor would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones, but write no depth and so cannot cut
    // out what is drawn after them.
    glDepthMask(GL_FALSE);
    DrawBatches(opaque, m_batches.size());
    DrawParticles(particles, view.view, viewProj, eye);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
}

// Fills the three queues from the list. An item can be both a caster and an opaque item, and one
// whose mesh or material is gone is only counted as skipped.
void GlRenderer::QueueItems(const DrawList& list, const glm::mat4& viewProj, const glm::vec3& eye, bool casters) {
    m_opaque.clear();
    m_transparent.clear();
    m_casters.clear();
    Frustum frustum(viewProj);
    std::uint32_t seq = 0;
    for (const DrawItem& item : list.items) {
        const GlMesh* mesh = m_res.Mesh(item.mesh);
        const GlMaterial* material = m_res.Material(item.material);
        if (mesh == nullptr || material == nullptr) {
            ++m_stats.skippedItems;
            continue;
        }
        // The two zeros are the sorting fields, filled in below for each queue. The running number
        // settles ties, as std::sort does not keep equal items in order.
        QueuedItem q{mesh,
                     material,
                     &item.model,
                     glm::vec3(item.model * glm::vec4(mesh->centre, 1.0f)),
                     mesh->radius * MaxScale(item.model),
                     0,
                     0,
                     seq++};
        bool transparent = material->desc.IsTransparent();
        // Tested before the camera's frustum, because something out of sight can still throw its
        // shadow into the picture. FitShadowMap later culls these against the light's own box.
        if (casters && !transparent && material->desc.castShadows && !material->desc.unlit) {
            q.key = mesh->vao;
            m_casters.push_back(q);
        }
        if (!frustum.Touches(q.centre, q.radius)) {
            continue;
        }
        if (transparent) {
            // Non-negative floats order like their bit patterns.
            q.key = std::bit_cast<std::uint32_t>(glm::distance(eye, q.centre));
            m_transparent.push_back(q);
        } else {
            // Texture, then material, then mesh: the fewest binds and uniform changes.
            q.group = material->texture;
            // The upper half decides first: order 2 with vertex array 900 sorts before order 3
            // with vertex array 7. The cast must precede the shift, which would be undefined on 32
            // bits.
            q.key = (static_cast<std::uint64_t>(material->order) << 32) | mesh->vao;
            m_opaque.push_back(q);
        }
    }
    std::sort(m_opaque.begin(), m_opaque.end(), [](const QueuedItem& a, const QueuedItem& b) {
        return std::tie(a.group, a.key, a.seq) < std::tie(b.group, b.key, b.seq);
    });
    // Farthest first, so that nearer surfaces blend over those behind them. Distance is taken to
    // the centre of the bounding sphere, one value per item.
    std::sort(m_transparent.begin(), m_transparent.end(),
              [](const QueuedItem& a, const QueuedItem& b) { return a.key != b.key ? a.key > b.key : a.seq < b.seq; });
}

// Picks the view's target, the offscreen scene buffer or the window, then limits viewport and
// scissor to the view's rectangle and clears it. An empty viewport means the whole surface.
void GlRenderer::BindSurface(const ViewDesc& view) {
    glm::ivec2 size = m_surface;
    GLuint fbo = 0;
    PixelRect r = view.viewport.IsEmpty() ? PixelRect{0, 0, size.x, size.y} : view.viewport;
    if (const GlTarget* t = m_res.Target(view.target)) {
        size = t->size;
        fbo = t->fbo;
        if (view.viewport.IsEmpty()) r = {0, 0, size.x, size.y};
    } else if (m_sceneOffscreen) {
        // A viewport is in the window's pixels: scaled with the picture.
        const SceneBuffer& b = m_sceneBuffer;
        // With a 1600 x 900 window and an 800 x 450 buffer, a viewport at x 400 and 800 wide
        // becomes x 200 and 400 wide.
        const glm::vec2 k = glm::vec2(b.size) / glm::vec2(m_surface);
        r = {static_cast<int>(std::lround(r.x * k.x)), static_cast<int>(std::lround(r.y * k.y)),
             static_cast<int>(std::lround(r.width * k.x)), static_cast<int>(std::lround(r.height * k.y))};
        fbo = b.samples > 1 ? b.msFbo : b.fbo;
        // Without this flag ResolveScene returns at once and the picture never reaches the window.
        m_sceneDrawn = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(r.x, r.y, r.width, r.height);
    // Clears ignore the viewport; the scissor keeps them inside it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
    // A depth clear obeys the depth mask, so a mask left off would keep the old depths.
    glDepthMask(GL_TRUE);
    switch (view.clear) {
        case ClearMode::Sky:
            // Colour is left alone, as DrawSky paints it afterwards.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::Color:
            glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::Nothing:
            break;
    }
}

void GlRenderer::DrawSky(const glm::mat4& viewProj) {
    // With the depth test off nothing is written to the depth buffer either, so the scene is drawn
    // over the sky at whatever depth it has.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    m_sky.Use();
    glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(m_skyInvViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    const SkyGradient& sky = m_env.sky;
    glUniform3fv(m_skyZenith, 1, glm::value_ptr(sky.zenith));
    glUniform3fv(m_skyHorizon, 1, glm::value_ptr(sky.horizon));
    glUniform3fv(m_skyGround, 1, glm::value_ptr(sky.ground));
    // The tiny offset keeps a zero direction from normalising to NaN: the light then points
    // straight down and the sun stands overhead. FitLight and SetSceneFrame add the same offset,
    // so sky, shading and shadows agree.
    glm::vec3 toSun = -glm::normalize(m_env.light.direction + glm::vec3(0.0f, -1e-9f, 0.0f));
    glUniform3fv(m_skyToSun, 1, glm::value_ptr(toSun));
    glm::vec3 sun = sky.sun ? glm::vec3(m_env.light.color) * m_env.light.intensity : glm::vec3(0.0f);
    glUniform3fv(m_skySunColor, 1, glm::value_ptr(sun));
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
}

void GlRenderer::SetSceneFrame(const glm::mat4& viewProj, const glm::vec3& eye, bool shadows) {
    // Uniforms go to the program in use, so this comes before them all. The values serve both the
    // opaque and the transparent batches.
    m_scene.Use();
    glUniformMatrix4fv(m_u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glm::vec3 toLight = -glm::normalize(m_env.light.direction + glm::vec3(0.0f, -1e-9f, 0.0f));
    glUniform3fv(m_u.toLight, 1, glm::value_ptr(toLight));
    glm::vec3 light = glm::vec3(m_env.light.color) * m_env.light.intensity;
    glUniform3fv(m_u.lightColor, 1, glm::value_ptr(light));
    glUniform3fv(m_u.ambientSky, 1, glm::value_ptr(m_env.ambientSky));
    glUniform3fv(m_u.ambientGround, 1, glm::value_ptr(m_env.ambientGround));
    glUniform3fv(m_u.eye, 1, glm::value_ptr(eye));
    const Fog& fog = m_env.fog;
    // Sends the inverse of the fog's depth: start 50 and end 250 give 0.005. The lower limit
    // avoids dividing by zero when both are equal.
    glUniform3f(m_u.fog, fog.start, 1.0f / std::max(fog.end - fog.start, 1e-3f), fog.enabled ? 1.0f : 0.0f);
    glUniform3fv(m_u.fogColor, 1, glm::value_ptr(fog.color));
    glUniform1i(m_u.texture, 0);
    glUniform1i(m_u.shadowMap, 1);
    glUniform1i(m_u.trail, 2);
    glUniform1i(m_u.dirt, 3);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    // Back to unit 0, because DrawBatches binds pattern textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    glUniformMatrix4fv(m_u.lightViewProj, 1, GL_FALSE, glm::value_ptr(m_lightViewProj));
    float size = static_cast<float>(m_options.shadowMapSize);
    // The last two values are one texel's size in texture coordinates and in world units: a
    // distance of 128 on a 2048 map gives 0.0625.
    glUniform3f(m_u.shadow, shadows ? 1.0f : 0.0f, 1.0f / size, m_env.shadowDistance / size);
}

// A material whose mask is gone draws as if it had none.
void GlRenderer::BindTrail(const GlMaterial& material) {
    const GlTexture* mask = m_res.Texture(material.desc.trail);
    const bool on = mask != nullptr && material.dirt != 0 && material.desc.trailScale.x > 0.0f;
    // Sent even when the trail is off, as the program would otherwise keep the scale of the
    // material before.
    glUniform2f(m_u.trailScale, on ? material.desc.trailScale.x : 0.0f, on ? material.desc.trailScale.y : 0.0f);
    if (!on) return;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, mask->id);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, material.dirt);
    glActiveTexture(GL_TEXTURE0);
}

// Draws a range of the batch list, changing only the state that differs between neighbours. It
// expects culling to be on and texture unit 0 to be active.
void GlRenderer::DrawBatches(std::size_t begin, std::size_t end) {
    const GlMaterial* material = nullptr;
    const GlMesh* mesh = nullptr;
    GLuint texture = 0;
    bool culling = true;
    for (std::size_t i = begin; i < end; ++i) {
        const DrawBatch& b = m_batches[i];
        if (b.material != material) {
            const MaterialDesc& d = b.material->desc;
            // Only what differs from the material before; the first of a pass sets it all.
            const MaterialDesc* was = material != nullptr ? &material->desc : nullptr;
            material = b.material;
            if (was == nullptr || was->baseColor != d.baseColor) {
                glUniform4fv(m_u.baseColor, 1, glm::value_ptr(d.baseColor));
            }
            if (was == nullptr || was->textureScale != d.textureScale) {
                glUniform1f(m_u.textureScale, d.textureScale);
            }
            if (was == nullptr || was->unlit != d.unlit) {
                glUniform1f(m_u.unlit, d.unlit ? 1.0f : 0.0f);
            }
            // The dirt pattern needs no comparison of its own: it is the same for every material
            // with a trail and 0 for the others.
            if (was == nullptr || was->trailScale != d.trailScale || was->trail != d.trail) {
                BindTrail(*material);
            }
            if (material->texture != texture) {
                texture = material->texture;
                glBindTexture(GL_TEXTURE_2D, texture);
            }
            // The two are equal just when the state is wrong: a double-sided material while
            // culling is on turns it off, and the next single-sided one turns it on again.
            if (d.doubleSided == culling) {
                culling = !d.doubleSided;
                culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            }
        }
        if (b.mesh != mesh) {
            mesh = b.mesh;
            glBindVertexArray(mesh->vao);
        }
        BindInstances(b);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++m_stats.drawCalls;
        // Counts every copy: 36 indices drawn 10 times add 120 triangles.
        m_stats.triangles += mesh->indexCount / 3 * b.count;
    }
    // The next call starts by assuming that culling is on, so a last double-sided material must
    // not leave it off.
    if (!culling) {
        glEnable(GL_CULL_FACE);
    }
}

}  // namespace tb::detail
