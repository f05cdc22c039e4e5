#pragma once
// Anything the walking player can use with the interaction button. Components implement it
// alongside Component; GameObject::GetComponent<IInteractable>() finds them.

namespace tb {

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
};

}  // namespace tb
