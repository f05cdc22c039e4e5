/*
 * Stands in for a graphics driver in tests of the render system. Most calls are noted in public
 * fields and then passed to an inner null renderer, which supplies the ids, sizes and statistics.
 * The records grow until a test clears them, so a test that runs several frames looks at the last
 * entry or resets a counter first.
 */
#pragma once
// A null renderer that writes down what the render system asked of it.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace tb::test {

// One RenderView call. The draw list is kept only as its two counts, taken when the call was made.
struct RecordedView {
    ViewDesc view;
    bool invertCulling = false;  // the switch as the view was drawn
    std::size_t items = 0;
    std::size_t particles = 0;
};

class RecordingRenderer final : public Renderer {
public:
    std::unique_ptr<Renderer> inner = CreateNullRenderer();
    std::vector<RecordedView> views;
    std::vector<std::string> calls;  // "begin", "view", "overlay N", "end"
    bool failTargets = false;        // as a driver out of memory
    // Calls are counted, not successes: targetsMade also rises when failTargets makes CreateTarget
    // return None.
    int meshesMade = 0, materialsMade = 0, materialsDestroyed = 0, targetsMade = 0, texturesDestroyed = 0;
    std::vector<Image> textures;              // every picture made, in order
    std::vector<MaterialDesc> materialDescs;  // every material made, in order
    bool draws = true;                        // false: as the headless renderer
    glm::ivec2 surface{0};

    GraphicsApi Api() const override { return GraphicsApi::None; }
    MeshId CreateMesh(const MeshData& m) override {
        ++meshesMade;
        return inner->CreateMesh(m);
    }
    void DestroyMesh(MeshId m) override { inner->DestroyMesh(m); }
    MaterialId CreateMaterial(const MaterialDesc& d) override {
        ++materialsMade;
        materialDescs.push_back(d);
        return inner->CreateMaterial(d);
    }
    void DestroyMaterial(MaterialId m) override {
        ++materialsDestroyed;
        inner->DestroyMaterial(m);
    }
    TextureId CreateTexture(const Image& i) override {
        textures.push_back(i);
        return inner->CreateTexture(i);
    }
    void DestroyTexture(TextureId t) override {
        ++texturesDestroyed;
        inner->DestroyTexture(t);
    }
    TargetId CreateTarget(glm::ivec2 s) override {
        ++targetsMade;
        return failTargets ? TargetId::None : inner->CreateTarget(s);
    }
    void DestroyTarget(TargetId t) override { inner->DestroyTarget(t); }
    TextureId TargetTexture(TargetId t) const override { return inner->TargetTexture(t); }
    glm::ivec2 TargetSize(TargetId t) const override { return inner->TargetSize(t); }
    void BeginFrame(glm::ivec2 s) override {
        surface = s;
        calls.push_back("begin");
        inner->BeginFrame(s);
    }
    void SetEnvironment(const Environment& e) override {
        environment = e;
        inner->SetEnvironment(e);
    }
    void RenderView(const ViewDesc& v, const DrawList& l) override {
        // The culling switch is read here because a camera's callbacks may turn it on just before
        // its view and off again just after.
        views.push_back({v, InvertCulling(), l.items.size(), l.particles.size()});
        calls.push_back("view");
        inner->RenderView(v, l);
    }
    // Overlays are only logged, with their number of items, and not passed to the inner renderer.
    void RenderOverlay(const UiList& ui) override { calls.push_back("overlay " + std::to_string(ui.Size())); }
    void EndFrame() override {
        calls.push_back("end");
        inner->EndFrame();
    }
    const FrameStats& Stats() const override { return inner->Stats(); }
    // Answered from the field, not by the inner renderer, so a test can act as a drawing or a
    // headless renderer and switch between frames.
    bool Draws() const override { return draws; }
    glm::vec2 MeasureText(const std::string& t, float px, FontStyle s) override { return inner->MeasureText(t, px, s); }
    bool ReadPixels(Image& out, TargetId t) override { return inner->ReadPixels(out, t); }

    // The last environment set, overwritten by each SetEnvironment call.
    Environment environment;
};

}  // namespace tb::test
