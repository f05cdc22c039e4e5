#pragma once
// Ref<T>: a handle to a scene object or component that reads as absent once the target is
// destroyed. Dereferencing an empty or dead Ref throws MissingReference.
#include <memory>
#include <string>
#include <type_traits>

#include "platform/scene/Errors.h"
#include "platform/scene/Object.h"

namespace tb {

std::string DemangledName(const char* mangled);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_handle(target ? target->Handle() : nullptr), m_target(target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    bool alive() const { return m_handle && m_handle->object; }
    explicit operator bool() const { return alive(); }
    T* get() const { return alive() ? m_target : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        if (!alive()) throw MissingReference("missing reference to " + DemangledName(typeid(T).name()));
        return *m_target;
    }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    void Reset() {
        m_handle.reset();
        m_target = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::shared_ptr<LifeHandle> m_handle;
    T* m_target = nullptr;
};

}  // namespace tb
