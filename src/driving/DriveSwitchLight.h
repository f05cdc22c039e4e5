#pragma once
// Lights a drive switch's touch button (4x4, ABS) by the state of the flag it flips on the
// vehicle in use, so the button itself shows what the tap did: the pad's face and its lamp take
// the lit colours while the flag is on. With no vehicle in use the switch reads as off.
#include <string>

#include "platform/render/RenderTypes.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/UiImage.h"

namespace tb {

class DriveSwitchLight : public Component {
    TB_COMPONENT_TYPE(DriveSwitchLight)
public:
    enum class Flag { AllWheelDrive, AntiLock };

    Color litColor{0.12f, 0.6f, 0.32f, 0.85f};
    Color offColor{0.08f, 0.1f, 0.13f, 0.63f};
    Ref<UiImage> lamp;  // the small light on the pad; empty: none
    Color lampLit{0.62f, 1.0f, 0.48f, 1.0f};
    Color lampOff{0.29f, 0.32f, 0.36f, 1.0f};

    // "allWheelDrive" or "antiLock"; anything else throws FieldTypeError.
    void SetFlag(const std::string& name);
    std::string flagName() const;
    // The flag's state on the vehicle in use, as last shown.
    bool lit() const { return m_lit; }

    static void Reflect(TypeBuilder<DriveSwitchLight>& t);
    void Update() override;

private:
    Flag m_flag = Flag::AllWheelDrive;
    bool m_lit = false;
    Ref<UiImage> m_face;  // the pad's own face, found once
};

}  // namespace tb
