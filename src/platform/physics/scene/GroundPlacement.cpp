/*
 * Moves the children once, in Awake, by sampling the terrain under each one; without a Terrain
 * that has heights it logs and moves nothing.
 */
#include "platform/physics/scene/GroundPlacement.h"

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/scene/Terrain.h"

namespace tb {

void GroundPlacement::Reflect(TypeBuilder<GroundPlacement>& t) {
    t.Field("ground", &GroundPlacement::ground);
}

void GroundPlacement::Awake() {
    GameObject* land = ground.get();
    Terrain* terrain = land ? land->GetComponent<Terrain>() : nullptr;
    if (!terrain || terrain->Heights().empty()) {
        Log::Write(fmt::format("GroundPlacement on {}: ground has no Terrain to stand on", gameObject().Path()));
        return;
    }
    for (const auto& child : gameObject().children()) {
        Transform& t = child->transform();
        const glm::vec3 at = t.position();
        // Local y is read before the move changes it: ground at 5 and a lift of 0.2 give 5.2. A
        // second run would take the altered local y as the lift.
        t.SetPosition({at.x, terrain->SampleHeight(at) + t.localPosition().y, at.z});
    }
}

TB_REGISTER_COMPONENT(GroundPlacement)

}  // namespace tb
