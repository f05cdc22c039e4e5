#pragma once
// A button: a finger that goes down on it and comes up still over it clicks it, once; onClick
// runs its listeners in order, then the ones code added.
#include <functional>
#include <vector>

#include "platform/ui/Widget.h"

namespace tb {

class Button : public Widget {
    TB_COMPONENT_TYPE(Button)
public:
    SceneEvent onClick;

    void AddListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    // Runs the click as a finger's release would (ignores `interactable`; callers check).
    void Click();
    int clickCount() const { return m_clicks; }

    static void Reflect(TypeBuilder<Button>& t);

protected:
    void Up(const PointerEvent& e) override;

private:
    std::vector<std::function<void()>> m_listeners;
    int m_clicks = 0;
};

}  // namespace tb
