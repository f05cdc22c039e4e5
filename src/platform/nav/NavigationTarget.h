#pragma once
// A place the navigation HUD points at while this component is live.
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class NavigationTarget : public Component {
    TB_COMPONENT_TYPE(NavigationTarget)
public:
    std::string label;  // shown above the distance when set
    Color color{1.0f, 0.78f, 0.15f, 1.0f};
    float heightOffset = 2.0f;  // the marker floats this far above the object

    static void Reflect(TypeBuilder<NavigationTarget>& t);
    static const std::vector<NavigationTarget*>& all();

    glm::vec3 markerPoint() const { return transform().position() + glm::vec3(0.0f, heightOffset, 0.0f); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tb
