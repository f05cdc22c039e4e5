#pragma once
// The timed HUD's gauges beside its timer and fuel labels: the coins picked up in this level and the
// fuel gauge's bar, which empties as the level's fuel burns (the fuel's own number is the fuel
// label, written by the level). Read each frame from the level being played.
#include "core/NumberText.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace tb {

class TimedReadouts : public Component {
    TB_COMPONENT_TYPE(TimedReadouts)
public:
    Ref<Text> coinsText;          // empty: no coin count
    Ref<RectTransform> fuelFill;  // stretched from the left of its track by the fuel left
    Ref<UiImage> fuelFillImage;   // empty: the fill keeps its colour
    float fuelFull = 0;           // a full gauge; 0: the level's fuel when first read
    float lowFuel = 0.25f;        // below this part of a full gauge the bar turns `lowColor`
    Color fillColor{0.17f, 0.71f, 0.45f, 1.0f};
    Color lowColor{0.84f, 0.27f, 0.31f, 1.0f};

    // The part of a full gauge shown, 0..1.
    float fuelFraction() const { return m_fraction; }

    static void Reflect(TypeBuilder<TimedReadouts>& t);
    void Update() override;

private:
    float m_fraction = 1.0f;
    NumberText<int> m_coinsText;
};

// The part of `full` that `left` is, clamped to 0..1; 0 when either is not a positive number.
float GaugeFraction(float left, float full);

}  // namespace tb
