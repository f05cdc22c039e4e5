#pragma once
// Marks its object to survive scene loads; nothing else.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

// The lower-case name is the one scenes use. NOLINTNEXTLINE(readability-identifier-naming)
class dontDestroyAds : public Component {
    TB_COMPONENT_TYPE(dontDestroyAds)
public:
    void Awake() override;
};

}  // namespace tb
