#pragma once
// Resolving scenario targets against the live world: roots, member, index and component
// steps, object and component pseudo-fields.
#include <stdexcept>
#include <string>

#include "platform/scenario/ScriptErrors.h"
#include "platform/scenario/Target.h"
#include "platform/scene/Value.h"

namespace tb {

struct FieldInfo;

struct Resolved {
    Value value;                     // what the target reads as
    GameObject* object = nullptr;    // when it names an object
    Component* component = nullptr;  // when it names a component
    // For `set`: where the last member step came from.
    GameObject* ownerObject = nullptr;
    Component* ownerComponent = nullptr;
    const FieldInfo* field = nullptr;
    std::string member;
};

// Checks what can be checked before the game starts: types exist, members of type roots exist.
void CheckTargetStatically(const scenario::Target& target);
Resolved ResolveTarget(const scenario::Target& target);
void SetTarget(const scenario::Target& target, const Value& value);
// The component of `type` on the object or component a target names (press, slide, text).
Component* ComponentAt(const Resolved& r, std::string_view typeName);

}  // namespace tb
