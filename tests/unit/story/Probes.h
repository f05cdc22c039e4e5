#pragma once
// Test components that count what happens to them.
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/TypeInfo.h"

namespace tb::test {

// Counts its calls; a scene event listener bound to "Count" counts firings.
class CallCounter : public Component {
    TB_COMPONENT_TYPE(CallCounter)
public:
    int calls = 0;
    void Count() { ++calls; }
    static void Reflect(TypeBuilder<CallCounter>& t) { t.Op("Count", &CallCounter::Count); }

    // Makes `event` call Count on this component.
    void Listen(SceneEvent& event) {
        EventListener l;
        l.target = Ref<GameObject>(&gameObject());
        l.type = &TypeOf<CallCounter>();
        l.op = l.type->FindOp("Count", ArgKind::None);
        l.description = "CallCounter.Count";
        event.AddListener(l);
    }
};

// Counts how often its object became active and enabled.
class EnableCounter : public Component {
    TB_COMPONENT_TYPE(EnableCounter)
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

}  // namespace tb::test
