#pragma once
// Base of every behaviour. The engine calls the virtual callbacks in the documented order
// (see World.h); a type joins the per-frame and per-step lists only if it overrides them.
#include <string>
#include <string_view>

#include "platform/scene/Coroutine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace tb {

class GameObject;
class Transform;
class TypeInfo;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *m_object; }
    Transform& transform() const;
    const TypeInfo& type() const { return *m_type; }
    std::string_view typeName() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return m_onEnableCalled; }

    template <class T>
    T* GetComponent() const;

    // Runs the sequence at once up to its first wait; it resumes with the frame and stops when
    // this component's object is deactivated or the component is destroyed.
    void StartCoroutine(Task task);
    void StopAllCoroutines();
    // Calls the reflected operation `operation` on this component after `delay` seconds of
    // game time.
    void Invoke(std::string_view operation, double delay);
    void CancelInvoke();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    // Called on the components of a camera's object around that camera's render.
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    // The app's window lost (false) or regained (true) the player: another window took the
    // focus, the window was minimised or the page hidden. Sent between frames.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class PhaseList;
    GameObject* m_object = nullptr;
    const TypeInfo* m_type = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_onEnableCalled = false;
    bool m_destroyQueued = false;
    unsigned long long m_order = 0;  // scene order, assigned when attached to the world
};

}  // namespace tb
