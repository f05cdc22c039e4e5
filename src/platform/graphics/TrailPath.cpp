/*
 * Lays a polyline on the ground's MeshRenderer when enabled and takes it off when disabled, with
 * this component as the key for both. The points are read once, in OnEnable, so moving one later
 * leaves the trail as it was until the component is enabled again.
 */
#include "platform/graphics/TrailPath.h"

#include <fmt/format.h>

#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Log.h"

namespace tb {

void TrailPath::Reflect(TypeBuilder<TrailPath>& t) {
    t.Field("points", &TrailPath::points);
    t.Field("ground", &TrailPath::ground);
    t.Field("width", &TrailPath::width);
    t.Field("edge", &TrailPath::edge);
}

void TrailPath::OnEnable() {
    GameObject* land = ground.get();
    MeshRenderer* renderer = land ? land->GetComponent<MeshRenderer>() : nullptr;
    if (!renderer) {
        Log::Write(fmt::format("TrailPath on {}: ground has no MeshRenderer to lie on", gameObject().Path()));
        return;
    }
    TrailLine line;
    line.width = width;
    line.edge = edge;
    for (int i = 0; i < points.Length(); ++i) {
        const GameObject* p = points.items()[static_cast<std::size_t>(i)].get();
        if (!p) {
            // One lost point bends the trail; it does not lose the rest of it.
            Log::Write(fmt::format("TrailPath on {}: point {} is missing", gameObject().Path(), i));
            continue;
        }
        // Taken in the land's own space, so the trail keeps its place on the terrain if the land
        // is moved or turned; the height is dropped.
        const glm::vec3 local = land->transform().InverseTransformPoint(p->transform().position());
        line.points.emplace_back(local.x, local.z);
    }
    renderer->SetTrail(this, std::move(line));
}

void TrailPath::OnDisable() {
    if (GameObject* land = ground.get())
        if (auto* renderer = land->GetComponent<MeshRenderer>()) renderer->ClearTrail(this);
}

TB_REGISTER_COMPONENT(TrailPath)

}  // namespace tb
