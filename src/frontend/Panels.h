#pragma once
// Showing and hiding menu objects. A missing object throws MissingReference, which stops the
// operation at that step, as every menu operation expects.
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

namespace tb {

inline void Show(const Ref<GameObject>& object) {
    object->SetActive(true);
}
inline void Hide(const Ref<GameObject>& object) {
    object->SetActive(false);
}

// The button an object carries (level buttons are objects in the story list).
inline Button& ButtonOn(const Ref<GameObject>& object) {
    Button* b = object->GetComponent<Button>();
    if (!b) throw MissingReference(object->Path() + " carries no Button");
    return *b;
}

}  // namespace tb
