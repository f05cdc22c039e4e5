#pragma once
// The settings panel's graphics row: three buttons that step through shadows on and off, the
// 3D view's resolution (100, 75, 50 %) and multisampling (off, 2x, 4x). A press applies the
// choice at once and stores it (platform/graphics/GraphicsQuality.h); the buttons' labels say
// what is chosen. The applied* properties read back what the renderer made of it, for scripts.
#include "platform/scene/TypeInfo.h"

namespace tb {

class GraphicsRow : public Component {
    TB_COMPONENT_TYPE(GraphicsRow)
public:
    bool shadows = true;
    float scale = 1.0f;
    int msaa = 0;

    void ShadowsButton();
    void ScaleButton();
    void MsaaButton();

    void OnEnable() override;

    static void Reflect(TypeBuilder<GraphicsRow>& t);

private:
    void Apply();
    void ShowChoices();
};

}  // namespace tb
