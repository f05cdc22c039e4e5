#pragma once
// A dirt trail worn into the ground along a level's route: while active, the polyline through
// `points` (in order) is laid on the MeshRenderer of `ground`, which draws it into the
// terrain's look. Purely a look: the heights, and so the driving, are left as they are.
// A level tree holding one shows its trail only while it is the level being played.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class TrailPath : public Component {
    TB_COMPONENT_TYPE(TrailPath)
public:
    Array<Ref<GameObject>> points;
    Ref<GameObject> ground;
    float width = 7.0f;  // metres of bare dirt
    float edge = 4.0f;   // metres over which it fades into the grass on each side

    static void Reflect(TypeBuilder<TrailPath>& t);
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tb
