#pragma once
// Virtual cameras: poses a camera brain can show. The brain on the main camera shows the live
// virtual camera of highest `priority` (on a tie the one that came alive last) and blends
// to a new one over its blend time. A virtual camera computes its pose only while the brain
// shows it, so damping starts fresh (snapped) each time it goes live.
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
};

// Rotation whose forward axis points from `from` to `to`, with world up kept up.
glm::quat LookRotation(const glm::vec3& from, const glm::vec3& to);

class VirtualCameraBase : public Component {
    TB_COMPONENT_TYPE(VirtualCameraBase)
public:
    int priority = 10;
    float fieldOfView = 60.0f;

    static void Reflect(TypeBuilder<VirtualCameraBase>& t);
    // Live virtual cameras, in the order they came alive.
    static const std::vector<VirtualCameraBase*>& all();
    std::uint64_t liveSerial() const { return m_serial; }

    // The pose for this frame. `snap` is true on the first frame shown: no damping.
    virtual CameraPose UpdatePose(float dt, bool snap) = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t m_serial = 0;
};

// A camera placed by its own transform; with `lookAt` set it turns to face that object.
class VirtualCamera : public VirtualCameraBase {
    TB_COMPONENT_TYPE(VirtualCamera)
public:
    Ref<GameObject> lookAt;
    static void Reflect(TypeBuilder<VirtualCamera>& t);
    CameraPose UpdatePose(float dt, bool snap) override;
};

}  // namespace tb
