#pragma once
// A cut-scene's skip button: jumps the timeline to a fixed time. The timeline fires every
// signal the jump passes over, so a skipped cut-scene leaves the level as a watched one would.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/timeline/TimelinePlayer.h"

namespace tb {

class Skip : public Component {
    TB_COMPONENT_TYPE(Skip)
public:
    Ref<TimelinePlayer> _currentDirector;
    float _timeToSkipTo = 0;
    Ref<GameObject> SkipBtn;

    static void Reflect(TypeBuilder<Skip>& t);
    void OnEnable() override;

    void SkipBtn1();
    void SkipToSetTime();  // every other skip button of the levels

private:
    void Jump(double seconds);
};

}  // namespace tb
