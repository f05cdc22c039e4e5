#pragma once
// Sits on the main camera and shows the live virtual camera of highest priority: each frame,
// after every other LateUpdate, it moves its object and sets its Camera's field of view to
// that camera's pose. When the choice changes it blends from the last shown pose to the new
// camera over `defaultBlend` seconds of game time (0 cuts).
#include "platform/rig/VirtualCamera.h"

namespace tb {

class CameraBrain : public Component {
    TB_COMPONENT_TYPE(CameraBrain)
public:
    float defaultBlend = 2.0f;

    static void Reflect(TypeBuilder<CameraBrain>& t);

    VirtualCameraBase* activeCamera() const { return m_active.get(); }
    bool isBlending() const { return m_blendTime > 0.0f && m_blendElapsed < m_blendTime; }
    // The live virtual camera that should be shown now; nullptr when there is none.
    static VirtualCameraBase* Choose();

    void LateUpdate() override;

private:
    void Apply(const CameraPose& pose);

    Ref<VirtualCameraBase> m_active;
    CameraPose m_shown;
    CameraPose m_blendFrom;
    float m_blendTime = 0.0f, m_blendElapsed = 0.0f;
    bool m_hasShown = false;
};

}  // namespace tb
