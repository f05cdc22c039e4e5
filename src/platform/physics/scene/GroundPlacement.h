#pragma once
// Stands each child of its object on a terrain: when the object is first active, a child's
// world height becomes the ground's under it plus the child's own local y (a lift: a puddle
// sunk a little, a sign on its foot). Scenery lists can then give places by x and z alone,
// and stay right when the hills are reshaped. Children added later are left as they are.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class GroundPlacement : public Component {
    TB_COMPONENT_TYPE(GroundPlacement)
public:
    Ref<GameObject> ground;  // carries the Terrain

    static void Reflect(TypeBuilder<GroundPlacement>& t);
    void Awake() override;
};

}  // namespace tb
