#pragma once
// Shows the medium rectangle when its scene starts.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class NativeAdsShow : public Component {
    TB_COMPONENT_TYPE(NativeAdsShow)
public:
    void Start() override;
};

}  // namespace tb
